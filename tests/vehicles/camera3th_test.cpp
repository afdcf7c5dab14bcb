#include "vehicles/camera3th.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"

namespace dh {
namespace {

TEST(FollowCamera, CoversAFixedShareOfTheDistanceAndTurnPerStep) {
    struct Case {
        float velocity;
        float share;  // of the remaining distance per 0.02 s step
    };
    const Case cases[] = {{10.0f, 0.2f}, {1.0f, 0.02f}, {100.0f, 1.0f}};
    for (const Case& c : cases) {
        World world;
        auto* cam = world.createObject("camera")->addComponent<Camera3th>();
        GameObject* point = world.createObject("point");
        point->transform().setPosition(Vec3(0.0f, 0.0f, 10.0f));
        GameObject* target = world.createObject("target");
        target->transform().setPosition(Vec3(100.0f, 0.0f, 0.0f));  // 90 degrees to the right
        cam->point = &point->transform();
        cam->target = &target->transform();
        cam->velocity = c.velocity;
        world.runFor(0.0);  // the step at 0
        const double t0 = world.now();
        world.runUntil([&] { return world.clock().stepCount() >= 2; }, 1.0);
        ASSERT_GE(world.now(), t0);
        EXPECT_NEAR(cam->transform().position().z, 10.0f * (1.0f - (1.0f - c.share) * (1.0f - c.share)), 1e-4f)
            << c.velocity;
        if (c.velocity == 10.0f) {
            // 80 % of the remaining turn per step: 72 then 86.4 degrees (the target barely moves).
            EXPECT_NEAR(cam->transform().eulerAngles().y, 86.4f, 1.0f);
        }
    }
}

// A car under a bridge, the camera's point 6.7 m up behind it: under a deck whose underside is
// 5.2 m up the camera stays under it; a wall beside the road (1.2 m) pulls it nowhere.
TEST(FollowCamera, StaysUnderABridgeDeckOverTheCarButNotUnderAWall) {
    struct Case {
        const char* what;
        float bottom, top;  // of the slab across the road, metres
        bool under;
    };
    for (const Case& c : {Case{"deck", 5.2f, 6.0f, true}, Case{"wall", 0.0f, 1.2f, false}}) {
        World world;
        PhysicsSystem::install(world);
        GameObject* slab = world.createObject(c.what);
        slab->setTag("obstacle");
        slab->transform().setPosition(Vec3(0.0f, 0.5f * (c.bottom + c.top), -6.0f));
        slab->addComponent<BoxCollider>()->setSize(Vec3(40.0f, c.top - c.bottom, 20.0f));
        GameObject* point = world.createObject("point");
        point->transform().setPosition(Vec3(0.0f, 6.7f, -12.0f));
        GameObject* target = world.createObject("target");
        target->transform().setPosition(Vec3(0.0f, 0.9f, 2.0f));
        auto* cam = world.createObject("camera")->addComponent<Camera3th>();
        cam->point = &point->transform();
        cam->target = &target->transform();
        cam->transform().setPosition(Vec3(0.0f, 3.0f, -12.0f));
        auto* body = target->addComponent<Rigidbody>();
        body->setKinematic(true);
        cam->followed = body;
        world.runFor(2.0);
        const Vec3 at = cam->transform().position();
        if (c.under) {
            EXPECT_LT(at.y, c.bottom) << c.what;
        } else {
            EXPECT_NEAR(glm::distance(at, point->transform().position()), 0.0f, 0.01f) << c.what;
        }
    }
}

}  // namespace
}  // namespace dh
