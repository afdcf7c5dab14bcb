// A UI picture: a sprite (or a plain rectangle) tinted by colour. Blocks the pointer by default.
#pragma once

#include "engine/assets/sprite.h"
#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class Image : public Component {
public:
    SpriteRef sprite;               // nullptr draws a plain rectangle
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // tint, RGBA 0..1
    float fillAmount = 1.0f;        // 0..1 from the left, for bars
    bool raycastTarget = true;
};

}  // namespace dh
