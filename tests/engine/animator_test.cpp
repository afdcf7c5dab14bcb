/*
 * Sets animator parameters, lets simulated time pass with `runFor` and checks the stored values,
 * the time since the last change and the pose computed from both. Time moves only when a test runs
 * the world, so the expected seconds are exact.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/procedural_pose.h"
#include "engine/world.h"

namespace dh {
namespace {

struct AnimatorTest : testing::Test {
    World world;
    // Initialised from `world`, which must therefore stay declared above it. Each test gets a
    // fresh pair.
    Animator* animator = world.createObject("zombie")->addComponent<Animator>();
};

TEST_F(AnimatorTest, ParametersByHashedName) {
    const int walk = Animator::stringToHash("walk");
    // The joined string has its own storage, so equal hashes show that the characters count and
    // not the address.
    EXPECT_EQ(walk, Animator::stringToHash(std::string("wa") + "lk"));
    EXPECT_NE(walk, Animator::stringToHash("dance2"));

    EXPECT_FALSE(animator->getBool(walk)) << "a parameter never set reads false";
    animator->setBool("walk", true);
    EXPECT_TRUE(animator->getBool(walk));
    EXPECT_FALSE(animator->getBool("dance2"));
    animator->setBool(walk, false);
    EXPECT_FALSE(animator->getBool("walk"));
}

TEST_F(AnimatorTest, ChangeTimeRestartsOnlyWhenTheValueChanges) {
    // Moves the clock off zero first: time counted from the start would read 3 at the end, and a
    // restart by the second call would read 0.
    world.runFor(1.0);
    animator->setBool("dance2", true);
    world.runFor(2.0);
    animator->setBool("dance2", true);  // same value: the motion keeps its phase
    EXPECT_NEAR(animator->secondsSinceChange(Animator::stringToHash("dance2")), 2.0, 1e-9);
}

TEST_F(AnimatorTest, PoseFollowsTheParameters) {
    world.runFor(0.25);
    EXPECT_EQ(proceduralPose(*animator).offset.y, 0.0f) << "at rest without parameters";

    animator->setBool("walk", true);
    world.runFor(0.25);  // a quarter stride: top of the bob
    const ProceduralPose walking = proceduralPose(*animator);
    EXPECT_GT(walking.offset.y, 0.0f);
    EXPECT_EQ(walking.headingDegrees, 0.0f) << "walking does not turn the body";

    // `walk` is still true, so both motions are asked for and a turning body shows which one is
    // used.
    animator->setBool("dance2", true);
    world.runFor(0.5);
    EXPECT_NE(proceduralPose(*animator).headingDegrees, 0.0f) << "the dance wins over the walk";
}

}  // namespace
}  // namespace dh
