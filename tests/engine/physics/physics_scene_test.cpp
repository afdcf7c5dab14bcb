#include <gtest/gtest.h>

#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_system.h"
#include "engine/scene_manager.h"

namespace dh {
namespace {

// Each scene gets its own physical world and navigation mesh: the old scene's colliders are
// gone, objects kept across the load rejoin, and the mesh is baked as the scene finishes loading.
TEST(PhysicsScene, EachSceneLoadStartsAFreshWorldAndBakesItsMesh) {
    World world;
    Physics::install(world);
    NavigationSystem::install(world);
    GameObject* keeper = nullptr;
    world.scenes().registerScene("field", [&](World& w) {
        testing::box(w, "floor", {0, -0.5f, 0}, {20, 1, 20})->getComponent<Collider>()->setWalkable(true);
        keeper = testing::box(w, "keeper", {5, 1, 0}, {1, 1, 1});
        w.dontDestroyOnLoad(keeper);
    });
    world.scenes().registerScene("void", [](World&) {});
    auto down = [&](float x) {
        RaycastHit hit;
        return Physics::raycast(world, {x, 5, 0}, {0, -1, 0}, 10, hit) ? hit.gameObject->name() : std::string("-");
    };

    ASSERT_TRUE(world.scenes().loadScene("field"));
    EXPECT_FALSE(NavigationSystem::of(world)->mesh().empty());
    auto* agent = world.createObject("zombie")->addComponent<NavAgent>();
    EXPECT_TRUE(agent->setDestination({1, 0, 1}));
    world.runFor(0.1);
    EXPECT_EQ(down(0), "floor");
    EXPECT_EQ(down(5), "keeper");
    const std::uint64_t steps = PhysicsSystem::of(world)->steps();

    ASSERT_TRUE(world.scenes().loadScene("void"));
    EXPECT_TRUE(NavigationSystem::of(world)->mesh().empty());
    EXPECT_EQ(down(0), "-");
    EXPECT_EQ(down(5), "keeper");
    world.runFor(0.1);
    EXPECT_EQ(PhysicsSystem::of(world)->steps(), steps + 5);
    EXPECT_EQ(PhysicsSystem::of(world)->contactCount(), 0u);
}

}  // namespace
}  // namespace dh
