#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_system.h"

namespace dh {
namespace {

using testing::ContactLog;
using Calls = std::vector<std::string>;

struct Contacts : ::testing::Test {
    World world;
    GameObject* ground = nullptr;
    ContactLog* groundLog = nullptr;
    void SetUp() override {
        Physics::install(world);
        ground = testing::box(world, "ground", {0, -0.5f, 0}, {20, 1, 20});
        ground->setTag("road");
        groundLog = ground->addComponent<ContactLog>();
    }
};

// A falling body whose collider sits on its own object or on a child: the contact reaches the
// collider's object, the body's object and the ground, once, and ends when the body is lifted.
TEST_F(Contacts, ABoxDroppedOnTheGroundBeginsOnceAndEndsWhenLifted) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "collider on a child" : "collider on the body");
        GameObject* body = world.createObject("body");
        body->transform().setPosition({0, 2, 0});
        auto* rb = body->addComponent<Rigidbody>();
        auto* bodyLog = body->addComponent<ContactLog>();
        GameObject* shape = onChild ? testing::box(world, "hull", {0, 2, 0}, {1, 1, 1}, false, body)
                                    : body;
        if (!onChild) body->addComponent<BoxCollider>();
        ContactLog* shapeLog = onChild ? shape->addComponent<ContactLog>() : bodyLog;
        groundLog->calls.clear();

        world.runFor(2.0);
        EXPECT_EQ(bodyLog->calls, Calls{"enter ground"});
        EXPECT_EQ(shapeLog->calls, Calls{"enter ground"});
        EXPECT_EQ(groundLog->calls, Calls{"enter " + shape->name()});
        ASSERT_FALSE(bodyLog->collisions.empty());
        const Collision& c = bodyLog->collisions.front();
        EXPECT_EQ(c.tag, "road");
        EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
        EXPECT_GT(c.normal.y, 0.9f);  // from the ground toward the box
        EXPECT_EQ(c.rigidbody, nullptr);
        EXPECT_EQ(groundLog->collisions.back().rigidbody, rb);
        EXPECT_NEAR(body->transform().position().y, 0.5f, 0.02f);

        body->transform().setPosition({0, 3, 0});  // lifted by the game
        rb->setVelocity(Vec3(0.0f));
        world.runFor(0.04);
        EXPECT_EQ(bodyLog->calls, (Calls{"enter ground", "exit ground"}));
        EXPECT_EQ(groundLog->calls, (Calls{"enter " + shape->name(), "exit " + shape->name()}));
        world.destroy(body);
        world.runFor(0.02);
    }
}

TEST_F(Contacts, ATriggerIsEnteredOncePerEntryAndPushesNothing) {
    GameObject* zone = testing::box(world, "zone", {0, 1, 5}, {4, 4, 2}, true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* ball = world.createObject("ball");
    ball->transform().setPosition({0, 1, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);
    auto* rb = ball->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({0, 0, 2});
    auto* ballLog = ball->addComponent<ContactLog>();

    world.runFor(2.5);  // inside from z = 3.5 to 6.5: 1.5 s, 75 steps
    EXPECT_EQ(zoneLog->calls, Calls{"trigger ball"});
    EXPECT_EQ(ballLog->calls, Calls{"trigger zone"});
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);

    world.runFor(2.0);  // out beyond z = 6.5
    rb->setVelocity({0, 0, -2});
    world.runFor(2.0);  // back in
    EXPECT_EQ(zoneLog->calls, (Calls{"trigger ball", "trigger ball"}));
}

// Trigger pairs that no component on either side hears skip the narrow phase; wherever the one
// listener sits (the trigger's object, the body holding it, the other side), it still hears,
// once per entry, and a listener added later hears the next entry.
TEST_F(Contacts, ATriggerCallReachesItsOneListenerWhereverItSits) {
    for (const std::string where : {"hitbox", "body", "wall", "later"}) {
        SCOPED_TRACE(where);
        GameObject* wall = testing::box(world, "wall", {0, 1, 5}, {4, 4, 1});
        GameObject* body = world.createObject("body");
        body->transform().setPosition({0, 1, 0});
        auto* rb = body->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setKinematic(true);
        GameObject* hitbox = testing::box(world, "hitbox", {0, 1, 0}, {1, 1, 1}, true, body);
        GameObject* at = where == "body" ? body : where == "wall" ? wall : hitbox;
        ContactLog* log = where == "later" ? nullptr : at->addComponent<ContactLog>();
        const std::string other = at == wall ? "hitbox" : "wall";
        const auto pass = [&](float from, float to) {
            for (int i = 0; i <= 50; ++i) {
                body->transform().setPosition({0, 1, from + (to - from) * static_cast<float>(i) / 50.0f});
                world.runFor(0.02);
            }
        };
        pass(0.0f, 10.0f);  // through the wall and out
        if (!log) {
            log = at->addComponent<ContactLog>();
            EXPECT_TRUE(log->calls.empty());
        } else {
            EXPECT_EQ(log->calls, Calls{"trigger " + other});
        }
        pass(10.0f, 0.0f);  // back through it
        EXPECT_EQ(log->calls.back(), "trigger " + other);
        EXPECT_EQ(log->calls.size(), where == "later" ? 1u : 2u);
        world.destroy(body);
        world.destroy(wall);
        world.runFor(0.02);
    }
}

TEST_F(Contacts, ColliderLeavingWhileTouchingEndsTheContactAndRejoiningBeginsIt) {
    GameObject* crate = testing::box(world, "crate", {0, 0.6f, 0}, {1, 1, 1});
    crate->addComponent<Rigidbody>();
    auto* log = crate->addComponent<ContactLog>();
    world.runFor(0.5);
    ASSERT_EQ(log->calls, Calls{"enter ground"});

    // Deactivating the ground: both sides hear of the end, and the crate falls.
    ground->setActive(false);
    world.runFor(0.04);
    EXPECT_EQ(log->calls, (Calls{"enter ground", "exit ground"}));
    EXPECT_EQ(groundLog->calls, Calls{"enter crate"});  // inactive: no calls
    world.runFor(0.2);
    EXPECT_LT(crate->transform().position().y, 0.3f);

    ground->setActive(true);
    world.runFor(0.04);
    EXPECT_EQ(log->calls, (Calls{"enter ground", "exit ground", "enter ground"}));
}

TEST_F(Contacts, ShapesOfOneBodyNeverMeetAndStaticShapesNeverMeetEachOther) {
    // A trigger overlapping the car's own hull, and a static trigger inside the static ground.
    testing::TestCar car = testing::testCar(world, {0, 0.1f, 0});
    GameObject* hitBox = testing::box(world, "hitbox", {0, 0.7f, 0}, {1.6f, 0.6f, 3.6f}, true, car.root);
    auto* hitLog = hitBox->addComponent<ContactLog>();
    GameObject* buried = testing::box(world, "buried", {5, -0.5f, 5}, {1, 0.5f, 1}, true);
    auto* buriedLog = buried->addComponent<ContactLog>();
    world.runFor(1.0);
    EXPECT_TRUE(hitLog->calls.empty());
    EXPECT_TRUE(buriedLog->calls.empty());
    EXPECT_EQ(groundLog->calls, Calls{});  // the car stands on its wheels
}

}  // namespace
}  // namespace dh
