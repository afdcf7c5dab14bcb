/*
 * Hangs a wheel under a car in a bare world and checks the angle and axis it turns through in one
 * frame.
 */
#include "vehicles/wheel.h"

#include <gtest/gtest.h>

#include "engine/world.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

TEST(WheelVisual, SpinsWithTheSpeedCapEvenWhileTheCarStands) {
    World world;
    world.setTargetFrameRate(50);
    GameObject* car = world.createObject("car");
    auto* state = car->addComponent<CarVariables>();
    state->maxVelocity = 9.0f;
    auto* w = world.createObject("wheel", car)->addComponent<wheel>();
    w->carVar = state;
    world.runFrames(2);  // the first frame starts it
    const Quat before = w->transform().localRotation();
    world.runFrames(1);  // 0.02 s * 9 * 40 = 7.2 degrees about x
    // Undoing the earlier rotation leaves the turn of this one frame, whatever the wheel had
    // turned before.
    const Quat step = glm::inverse(before) * w->transform().localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(step)), 7.2f, 1e-3f);
    EXPECT_NEAR(std::fabs(glm::axis(step).x), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace dh
