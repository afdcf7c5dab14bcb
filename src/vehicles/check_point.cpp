#include "vehicles/check_point.h"

namespace dh {

void checkPoint::awake() { bindCall("timer", [this] { timer(); }); }

void checkPoint::start() {
    time = 0.0f;
    point = -1;
}

float checkPoint::getTime() {
    const float delay = time;
    time += 2.0f;
    // Exactly 2 means the clock stood idle: nothing is counting it down yet.
    if (time == 2.0f) invoke("timer", kTick);
    return delay;
}

Transform* checkPoint::getPoint() {
    // An idle clock hands out point 1; a running one the next in turn.
    point = time != 0.0f ? (point + 1) % static_cast<std::int32_t>(checkPoints.size()) : 1;
    return checkPoints[static_cast<std::size_t>(point)];
}

void checkPoint::timer() {
    time -= static_cast<float>(kTick);
    if (time > 0.0f) invoke("timer", kTick);
}

}  // namespace dh
