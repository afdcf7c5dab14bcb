// Turns its UI object about the screen's normal at a steady rate (the loading spinner).
#pragma once

#include <cmath>

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace dh {

class UiSpin : public Component {
public:
    float degreesPerSecond = -270.0f;  // negative: clockwise

    void update() override {
        angle_ = std::fmod(angle_ + degreesPerSecond * static_cast<float>(world().deltaTime()) + 360.0f, 360.0f);
        transform().setLocalEulerAngles({0.0f, 0.0f, angle_});
    }

private:
    float angle_ = 0.0f;
};

}  // namespace dh
