// A wheel visual: spins about its own x axis with the car's speed cap (not its actual speed).
#pragma once

#include "engine/component.h"

namespace dh {

class CarVariables;

class wheel : public Component {
public:
    CarVariables* carVar = nullptr;  // asset

    // Degrees per second per unit of speed cap.
    static constexpr float kSpin = 40.0f;

    void update() override;
};

}  // namespace dh
