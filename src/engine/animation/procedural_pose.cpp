#include "engine/animation/procedural_pose.h"

#include <cmath>

#include "engine/animation/animator.h"

namespace dh {

namespace {
const int kWalk = Animator::stringToHash("walk");
const int kDance = Animator::stringToHash("dance2");
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

ProceduralPose proceduralPose(const Animator& animator) {
    ProceduralPose pose;
    if (animator.getBool(kDance)) {
        // Two bounces a second, a slow half-turn sway every two seconds.
        const float t = static_cast<float>(animator.secondsSinceChange(kDance));
        pose.offset.y = 0.12f * std::fabs(std::sin(t * kTwoPi));
        pose.headingDegrees = 35.0f * std::sin(t * kTwoPi * 0.5f);
        pose.rollDegrees = 8.0f * std::sin(t * kTwoPi);
    } else if (animator.getBool(kWalk)) {
        // One step every 0.5 s: the body rises twice per stride and rocks side to side.
        const float t = static_cast<float>(animator.secondsSinceChange(kWalk));
        pose.offset.y = 0.05f * std::fabs(std::sin(t * kTwoPi));
        pose.rollDegrees = 4.0f * std::sin(t * kTwoPi * 0.5f);
    }
    return pose;
}

}  // namespace dh
