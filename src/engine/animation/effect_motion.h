// Cheap motion for effects and props, computed each frame from the time since the object was last
// switched on: a scale that grows to a peak and then falls to an end value, a steady rise, a spin
// about the local up axis and a bob. Presentation only: nothing in the simulation reads it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class EffectMotion : public Component {
public:
    // Scale: startScale -> peakScale over `grow` s (easing out), held `hold` s, then -> endScale
    // over `fade` s. All zero: the scale is left alone.
    Vec3 startScale{1.0f}, peakScale{1.0f}, endScale{1.0f};
    float grow = 0.0f, hold = 0.0f, fade = 0.0f;
    Vec3 rise{0.0f};            // local units per second, in the parent's space
    float spinDegrees = 0.0f;   // per second about the local up axis
    float bobHeight = 0.0f;     // units, up and down about the rest position
    float bobPeriod = 1.0f;     // seconds

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    Vec3 restPosition_{0.0f};
    Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    double since_ = 0.0;
};

}  // namespace dh
