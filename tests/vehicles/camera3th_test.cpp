#include "vehicles/camera3th.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dh
