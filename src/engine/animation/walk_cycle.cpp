#include "engine/animation/walk_cycle.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace dh {

void WalkCycle::update() {
    const bool walking = animator && animator->getBool(parameter);
    const float t = static_cast<float>(world().now());
    const float tau = 6.2831853f;
    // Standing limbs are set once, when the walk stops; only a walk moves them every frame.
    if (walking || !atRest_) {
        for (const Limb& limb : limbs) {
            if (!limb.joint) continue;
            const float swing = walking ? limb.swing * std::sin(tau * (stridesPerSecond * t + limb.phase)) : 0.0f;
            limb.joint->setLocalRotation(glm::angleAxis(glm::radians(limb.restPitch + swing), kRight));
        }
        atRest_ = !walking;
    }
    const float rate = walking ? stridesPerSecond : 0.35f;
    transform().setLocalRotation(glm::angleAxis(glm::radians(swayDegrees * std::sin(tau * rate * t)), kForward));
}

}  // namespace dh
