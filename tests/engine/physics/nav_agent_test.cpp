#include <gtest/gtest.h>

#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_fixture.h"

namespace dh {
namespace {

struct WalkCase {
    const char* name;
    bool wall;  // a wall across the straight line between start and destination
    Vec3 start;
    Vec3 destination;
};

// On a walkable floor an agent walks at its speed to the destination, around a wall when one
// stands in the way, and reports arrival within 0.1 of the point.
TEST(NavAgent, WalksToItsDestinationOnTheBakedMesh) {
    const WalkCase cases[] = {
        {"one unit away", false, {0, 0, 0}, {1, 0, 0}},
        {"around a wall", true, {0, 0, -3}, {0, 0, 3}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& nav = NavigationSystem::install(world);
        testing::box(world, "floor", {0, -0.5f, 0}, {20, 1, 20})->getComponent<Collider>()->setWalkable(true);
        if (c.wall) testing::box(world, "wall", {0, 1, 0}, {8, 2, 1});
        ASSERT_TRUE(nav.bake());

        GameObject* walker = world.createObject("zombie");
        walker->transform().setPosition(c.start);
        auto* agent = walker->addComponent<NavAgent>();
        agent->speed = 2.0f;
        EXPECT_TRUE(agent->arrived());
        ASSERT_TRUE(agent->setDestination(c.destination));
        EXPECT_FALSE(agent->arrived());
        const float direct = glm::length(c.destination - c.start);
        const float planned = agent->remainingDistance();
        if (c.wall)
            EXPECT_GT(planned, direct + 1.0f);  // the detour round the end of the wall
        else
            EXPECT_NEAR(planned, direct, 0.05f);

        bool enteredWall = false;
        const double t0 = world.now();
        ASSERT_TRUE(world.runUntil(
            [&] {
                const Vec3 p = walker->transform().position();
                enteredWall = enteredWall || (c.wall && std::abs(p.x) < 4.0f && std::abs(p.z) < 0.5f);
                return agent->arrived();
            },
            30.0));
        EXPECT_FALSE(enteredWall);
        EXPECT_NEAR(world.now() - t0, planned / agent->speed, 0.05);
        const Vec3 p = walker->transform().position();
        EXPECT_NEAR(p.x, c.destination.x, 0.1f);
        EXPECT_NEAR(p.z, c.destination.z, 0.1f);
        EXPECT_NEAR(p.y, 0.0f, 0.25f);
        EXPECT_GT(glm::dot(walker->transform().forward(), glm::normalize(c.destination - c.start)), 0.0f);
    }
}

TEST(NavAgent, RefusesWithoutAMeshAndNothingWalkableBakesNothing) {
    World world;
    auto& nav = NavigationSystem::install(world);
    testing::box(world, "crate", {0, 0.5f, 0}, {4, 1, 4});  // solid but not walkable
    EXPECT_FALSE(nav.bake());
    auto* agent = world.createObject("zombie")->addComponent<NavAgent>();
    EXPECT_FALSE(agent->setDestination({1, 0, 0}));
    EXPECT_TRUE(agent->arrived());
}

}  // namespace
}  // namespace dh
