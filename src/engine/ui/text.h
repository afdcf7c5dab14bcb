// A UI text, drawn inside its object's UiRect. Lets the pointer through unless asked.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

class Text : public Component {
public:
    std::string text;
    float fontSize = 48.0f;  // canvas units (line height)
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool raycastTarget = false;
};

}  // namespace dh
