// The respawn points of one route section, on the same object as its gate (changePoint).
// Cars wrecked close together get a growing delay and the three points in turn, so they do not
// reappear on top of each other.
#pragma once

#include <array>
#include <cstdint>

#include "engine/component.h"

namespace dh {

class Transform;

class checkPoint : public Component {
public:
    float time = 0.0f;        // stagger clock, seconds: the delay the next wrecked car gets
    std::int32_t point = -1;  // index of the respawn point handed out last
    std::array<Transform*, 3> checkPoints{};  // scene: position + rotation of each respawn point

    // Respawn delay for a car wrecked now; advances the clock by 2 s. Always called before getPoint.
    float getTime();
    // Respawn point for a car wrecked now (0, 1, 2, 0, ... while the clock runs; 1 when idle).
    Transform* getPoint();
    // One tick of the clock (-0.5 s), the delayed call "timer".
    void timer();

    void awake() override;
    void start() override;

    static constexpr double kTick = 0.5;  // seconds per tick
};

}  // namespace dh
