// Small builders for canvas objects, shared by the scenes content makes: a sized rectangle, a
// tinted panel, a text, a button with its label. Positions and sizes are canvas units.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/ui/text.h"

namespace dh {

class World;
class GameObject;

namespace ui_style {
inline const Vec4 kPanel{0.07f, 0.09f, 0.13f, 0.9f};
inline const Vec4 kAccent{1.0f, 0.55f, 0.1f, 1.0f};
inline const Vec4 kInk{0.08f, 0.06f, 0.04f, 1.0f};
inline const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace ui_style

GameObject* uiRect(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size);
GameObject* uiPanel(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                    const Vec4& color = ui_style::kPanel);
Text* uiText(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
             const std::string& value, float fontSize, const Vec4& color = ui_style::kWhite,
             TextAlign align = TextAlign::Center);
// An accent panel with a Button and a centred label.
GameObject* uiButton(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                     const std::string& label, std::function<void()> onClick);

}  // namespace dh
