// The steering touch area: turns a finger (or the mouse) dragged across it into a per-frame
// movement in screen pixels. A UI element; the UI system sends it pointer down and up.
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/ui/pointer_area.h"

namespace dh {

class FixedTouchField : public PointerArea {
public:
    Vec2 TouchDist{0.0f};   // pixels moved since the previous frame; (0, 0) while not pressed
    Vec2 PointerOld{0.0f};  // pixels, finger position at the previous frame
    std::int32_t PointerId = 0;  // pointer that pressed the area (-1 = mouse)
    bool Pressed = false;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void update() override;
};

}  // namespace dh
