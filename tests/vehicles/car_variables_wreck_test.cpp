// The car state's safety net on real physics: the floor probe and contacts.
#include <gtest/gtest.h>

#include "content/cars/car_assets.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

// Each test gets its own world, with physics installed before the first collider or car is
// created.
struct Ground : testing::Test {
    World world{9};
    void SetUp() override { Physics::install(world); }
    // The y argument is the height of the top face: the box is 1 thick and centred at y - 0.5, so
    // y = 0 spans -1 to 0.
    GameObject* slab(const char* tag, float y, float x = 0.0f) {
        GameObject* g = world.createObject(tag);
        g->setTag(tag);
        g->transform().setPosition(Vec3(x, y - 0.5f, 0.0f));
        g->addComponent<BoxCollider>()->setSize(Vec3(20.0f, 1.0f, 40.0f));
        return g;
    }
    CarVariables* car(const Vec3& at) {
        auto* c = world.instantiate(raceCarTemplate(7, false), at, Quat(1, 0, 0, 0))->getComponent<CarVariables>();
        c->setEnabled(true);
        c->StartCar();
        return c;
    }
};

TEST_F(Ground, FloorProbeFindsTheRoadAndALandingPausesIt) {
    slab("road", 0.0f);
    CarVariables* c = car(Vec3(0.0f, 3.0f, 0.0f));  // dropped from 3 m
    // Still falling this early, so the onFloor awaited next is a real change and not a starting
    // value.
    world.runFor(0.1);
    EXPECT_FALSE(c->onFloor);
    ASSERT_TRUE(world.runUntil([&] { return c->onFloor; }, 2.0));
    EXPECT_TRUE(c->justJump);  // the landing
    // Counted from the first floor contact, so the landing flag has to clear within 1.05 s.
    world.runFor(1.05);
    EXPECT_FALSE(c->justJump);
    EXPECT_TRUE(c->onFloor);
    EXPECT_FALSE(c->respawning);
}

TEST_F(Ground, TheGroundBelowTheTrackWrecksByProbeOrByContact) {
    slab("bottom", 0.0f);
    CarVariables* c = car(Vec3(0.0f, 0.6f, 0.0f));
    // Either route may set the flag; the test does not tell them apart.
    ASSERT_TRUE(world.runUntil([&] { return c->respawning; }, 2.0));
    // One wreck, one respawn, even though the car lies on the bottom until it is moved.
    world.runFor(1.0);
    EXPECT_TRUE(c->respawning);
}

TEST_F(Ground, RunningIntoAWallPlaysOneCrashPerSecond) {
    slab("road", 0.0f);
    GameObject* wall = world.createObject("wall");
    wall->setTag("obstacle");
    // The wall is 1 deep, so its near face is at z = 5.5; at 8 units/s the car covers that in
    // under 0.7 s, well inside the 2 s limit.
    wall->transform().setPosition(Vec3(0.0f, 1.0f, 6.0f));
    wall->addComponent<BoxCollider>()->setSize(Vec3(10.0f, 2.0f, 1.0f));
    CarVariables* c = car(Vec3(0.0f, 0.1f, 0.0f));
    // Lets the car drop the last 0.1 and settle before it is pushed.
    world.runFor(0.5);
    c->rigidBody->setVelocity(Vec3(0.0f, 0.0f, 8.0f));
    ASSERT_TRUE(world.runUntil([&] { return c->crashO; }, 2.0));
    ASSERT_TRUE(world.runUntil([&] { return !c->crashO; }, 1.1));
}

}  // namespace
}  // namespace dh
