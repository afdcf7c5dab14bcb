/*
 * Pins down the conventions of the engine's angles and transforms: Euler angles are degrees given
 * as pitch, heading and roll, and heading 0 faces +z. Most results pass through quaternions and
 * float trigonometry, so they are compared within a tolerance.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "engine/world.h"

namespace dh {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, HeadingNinetyFacesPlusXAndPositivePitchTiltsTheNoseDown) {
    expectNear(eulerToQuat({0, 90, 0}) * kForward, {1, 0, 0});
    expectNear(eulerToQuat({0, 0, 0}) * kForward, {0, 0, 1});
    const Vec3 nose = eulerToQuat({30, 0, 0}) * kForward;
    EXPECT_LT(nose.y, 0.0f);
    EXPECT_GT(nose.z, 0.0f);
}

TEST(Euler, RoundTripsHeadingsPitchesAndRollsInZeroTo360) {
    const Vec3 cases[] = {{0, 0, 0},     {0, 359.5f, 0}, {10, 200, 0},   {350, 45, 0},
                          {0, 90, 30},   {20, 300, 340}, {80, 10, 5},    {280, 179, 181}};
    for (const Vec3& e : cases) {
        const Vec3 back = quatToEuler(eulerToQuat(e));
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Compared as an angle, since 359.99 and 0 are close although their plain difference
            // is not. The pitches stay clear of straight up and down, where heading and roll
            // cannot be told apart.
            EXPECT_NEAR(deltaDegrees(back[i], e[i]), 0.0f, 1e-2f);
        }
    }
    // Negative input folds into range.
    expectNear(quatToEuler(eulerToQuat({0, -90, 0})), {0, 270, 0}, 1e-2f);
}

TEST(Euler, WrapAndDelta) {
    EXPECT_FLOAT_EQ(wrapDegrees(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(wrapDegrees(720.0f), 0.0f);
    // In float, -1e-7 + 360 rounds to 360 itself, which lies outside the range.
    EXPECT_LT(wrapDegrees(-1e-7f), 360.0f);
    // The short way round: from 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(deltaDegrees(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(deltaDegrees(10.0f, 350.0f), -20.0f);
}

TEST(Transform, ParentChainPointsDirectionsAndLookRotation) {
    World w;
    GameObject* parent = w.createObject("parent");
    GameObject* child = w.createObject("child", parent);
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0) and
    // lands at (12, 0, 0).
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(child->transform().forward(), {1, 0, 0});
    expectNear(parent->transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // Directions take the rotation but not the scale of 2, so the length stays 1.
    expectNear(parent->transform().transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(child->transform().eulerAngles(), {0, 90, 0}, 1e-2f);

    // Re-parenting keeps the world pose.
    child->transform().setParent(nullptr);
    expectNear(child->transform().position(), {12, 0, 0});

    child->transform().lookAt({12, 0, -5});
    expectNear(child->transform().forward(), {0, 0, -1});
    expectNear(child->transform().eulerAngles(), {0, 180, 0}, 1e-2f);
    expectNear(slerp(eulerToQuat({0, 0, 0}), eulerToQuat({0, 90, 0}), 0.5f) * kForward,
               {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
}

}  // namespace
}  // namespace dh
