#include "vehicles/fixed_touch_field.h"

#include "engine/input.h"
#include "engine/ui/pointer_event.h"
#include "engine/world.h"

namespace dh {

void FixedTouchField::onPointerDown(const PointerEvent& e) {
    PointerArea::onPointerDown(e);
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.screenPosition;
}

void FixedTouchField::onPointerUp(const PointerEvent& e) {
    PointerArea::onPointerUp(e);
    Pressed = false;
}

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = Vec2(0.0f);
        return;
    }
    // The finger that pressed the area, found by its id: when another finger lifts, the list
    // shifts, and an index would then read the wrong finger or none. The mouse has no finger.
    const Input& input = world().input();
    const Touch* finger = PointerId >= 0 ? input.touch(PointerId) : nullptr;
    const Vec2 p = finger ? finger->position : input.mousePosition();
    TouchDist = p - PointerOld;
    PointerOld = p;
}

}  // namespace dh
