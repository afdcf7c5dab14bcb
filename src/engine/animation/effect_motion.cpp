/*
 * Computes scale, position and rotation from the time since the object was enabled, never by
 * adding to the last frame's result, so the frame rate does not alter the path. awake stores the
 * rest pose that update builds on, so it has to run before onEnable.
 */
#include "engine/animation/effect_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

void EffectMotion::awake() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void EffectMotion::onEnable() {
    since_ = world().now();
    // Applied at once, so a reused object does not keep the last run's pose until the next update.
    update();
}

void EffectMotion::update() {
    const float t = static_cast<float>(world().now() - since_);
    if (grow > 0.0f || hold > 0.0f || fade > 0.0f) {
        Vec3 s = endScale;
        // A phase of zero length fails its test, so its division never sees zero.
        if (t < grow) {
            const float k = t / grow;
            // Ease out: halfway through the growth, k = 0.5 gives 1 - 0.25 = 0.75 of the way to
            // the peak.
            s = glm::mix(startScale, peakScale, 1.0f - (1.0f - k) * (1.0f - k));
        } else if (t < grow + hold) {
            s = peakScale;
        } else if (t < grow + hold + fade) {
            s = glm::mix(peakScale, endScale, (t - grow - hold) / fade);
        }
        transform().setLocalScale(s);
    }
    Vec3 p = restPosition_ + rise * t;
    if (bobHeight != 0.0f && bobPeriod > 0.0f)
        p.y += bobHeight * std::sin(6.2831853f * t / bobPeriod);
    transform().setLocalPosition(p);
    if (spinDegrees != 0.0f)
        transform().setLocalRotation(restRotation_ *
                                     glm::angleAxis(glm::radians(std::fmod(spinDegrees * t, 360.0f)), kUp));
}

}  // namespace dh
