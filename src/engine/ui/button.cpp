#include "engine/ui/button.h"

#include "engine/game_object.h"
#include "engine/ui/pointer_event.h"

namespace dh {

void Button::click() {
    if (!interactable || !isActiveAndEnabled() || !onClick) return;
    auto handler = onClick;  // the handler may replace onClick or destroy us
    handler();
}

void Button::onPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Button::onPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && e.inside) click();
}

}  // namespace dh
