// What a UI element is told about a press or release.
#pragma once

#include "engine/math.h"

namespace dh {

class GameObject;

struct PointerEvent {
    int pointerId = 0;          // finger id, -1 for the mouse
    Vec2 screenPosition{0.0f};  // pixels, origin bottom-left
    Vec2 canvasPosition{0.0f};  // canvas units
    bool inside = true;         // on release: the pointer is still over the element it pressed
    GameObject* target = nullptr;
};

}  // namespace dh
