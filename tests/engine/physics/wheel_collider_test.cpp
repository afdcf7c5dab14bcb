#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_fixture.h"

namespace dh {
namespace {

struct SteerCase {
    float steer;  // degrees
    int turn;     // sign of the heading change: + right (heading grows), - left
};

// A four-wheel car on a mesh road: front-wheel torque moves it forward (+Z at heading 0); a
// positive steer angle turns it right, toward +X, a negative one left.
TEST(WheelCollider, MotorTorqueDrivesAndSteerAngleTurnsTheHeading) {
    for (const SteerCase& c : {SteerCase{0, 0}, SteerCase{20, 1}, SteerCase{-20, -1}}) {
        SCOPED_TRACE(c.steer);
        World world;
        testing::meshGround(world, 200);
        testing::TestCar car = testing::testCar(world, {0, 0.3f, 0});
        world.runFor(2.0);  // settle on the suspension
        for (WheelCollider* w : car.wheels) {
            EXPECT_TRUE(w->isGrounded());
            EXPECT_EQ(w->groundCollider()->gameObject().tag(), "road");
            EXPECT_NEAR(w->groundPoint().y, 0.0f, 1e-3f);
        }
        const float settledY = car.root->transform().position().y;
        EXPECT_GT(settledY, -0.1f);
        EXPECT_LT(glm::length(car.body->velocity()), 0.1f);

        car.drive(600.0f, c.steer);
        world.runFor(1.5);
        const Vec3 p = car.root->transform().position();
        const float heading = car.root->transform().eulerAngles().y;
        const float turned = deltaDegrees(0.0f, heading);
        EXPECT_GT(p.z, 3.0f);
        EXPECT_GT(glm::dot(car.body->velocity(), car.root->transform().forward()), 3.0f);
        EXPECT_GT(car.wheels[0]->rpm(), 50.0f);
        if (c.turn == 0) {
            EXPECT_NEAR(turned, 0.0f, 0.5f);
            EXPECT_NEAR(p.x, 0.0f, 0.1f);
        } else {
            EXPECT_GT(turned * c.turn, 10.0f);
            EXPECT_GT(p.x * c.turn, 1.0f);
            EXPECT_GT(car.body->angularVelocity().y * c.turn, 0.0f);
        }
        Vec3 wheelPos;
        Quat wheelRot;
        ASSERT_TRUE(car.wheels[0]->worldPose(wheelPos, wheelRot));
        // The axle turns by the steer angle about the body's up (the spin leaves it alone).
        const Vec3 axle = rotate(wheelRot, kRight);
        const float axleHeading = glm::degrees(std::atan2(-axle.z, axle.x));
        EXPECT_NEAR(deltaDegrees(heading, axleHeading), c.steer, 1.0f);
    }
}

}  // namespace
}  // namespace dh
