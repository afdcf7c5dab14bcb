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
    for (const Limb& limb : limbs) {
        if (!limb.joint) continue;
        const float swing = walking ? limb.swing * std::sin(tau * (stridesPerSecond * t + limb.phase)) : 0.0f;
        limb.joint->setLocalEulerAngles(Vec3(limb.restPitch + swing, 0.0f, 0.0f));
    }
    const float rate = walking ? stridesPerSecond : 0.35f;
    transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, swayDegrees * std::sin(tau * rate * t)));
}

}  // namespace dh
