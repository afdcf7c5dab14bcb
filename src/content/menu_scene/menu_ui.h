// Builders for the menu's canvas objects on top of ui_builder: rounded panels and buttons, icon
// buttons, sprite images, anchors, and the hidden and pop-up start states. Positions are local
// to the parent, in canvas units.
#pragma once

#include <functional>
#include <string>

#include "content/menu_scene/menu_sprites.h"
#include "content/ui_builder.h"
#include "engine/math.h"

namespace dh {

class World;
class GameObject;
class Image;
class Transform;

namespace menu_style {
inline const Vec4 kPanel{0.09f, 0.11f, 0.17f, 0.94f};
inline const Vec4 kPopUp{0.09f, 0.11f, 0.17f, 1.0f};
inline const Vec4 kCard{0.15f, 0.18f, 0.26f, 1.0f};
inline const Vec4 kRow{0.19f, 0.22f, 0.31f, 1.0f};
inline const Vec4 kRowPlayer{0.45f, 0.28f, 0.08f, 1.0f};
inline const Vec4 kAccent{1.0f, 0.55f, 0.1f, 1.0f};
inline const Vec4 kGreen{0.18f, 0.72f, 0.36f, 1.0f};
inline const Vec4 kBlue{0.2f, 0.45f, 0.9f, 1.0f};
inline const Vec4 kMuted{0.62f, 0.66f, 0.74f, 1.0f};
inline const Vec4 kInk{0.08f, 0.06f, 0.04f, 1.0f};
inline const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
}  // namespace menu_style

class MenuUi {
public:
    explicit MenuUi(World& world) : w(world), sprites(menuSprites()) {}

    World& w;
    const MenuSprites& sprites;

    // A rounded panel of `color`.
    GameObject* panel(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                      const Vec4& color = menu_style::kPanel, float corner = 28.0f);
    // A container without a picture (a page, a group that slides).
    GameObject* group(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size);
    Text* text(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size, const std::string& value,
               float fontSize, const Vec4& color = menu_style::kWhite, TextAlign align = TextAlign::Center);
    Image* image(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size, SpriteRef sprite,
                 const Vec4& color = menu_style::kWhite);
    // A rounded button with a label.
    GameObject* button(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                       const std::string& label, std::function<void()> onClick, const Vec4& color = menu_style::kAccent,
                       const Vec4& ink = menu_style::kInk);
    // A button that is a picture (tinted by `color`).
    GameObject* iconButton(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                           SpriteRef sprite, std::function<void()> onClick, const Vec4& color = menu_style::kWhite);
    // A round dark button holding an icon.
    GameObject* roundButton(GameObject* parent, const std::string& name, const Vec2& at, float size, SpriteRef icon,
                            std::function<void()> onClick);
    Transform* anchor(GameObject* parent, const std::string& name, const Vec3& worldAt);
};

GameObject* hidden(GameObject* o);
// Hidden and scaled to nothing until opened.
GameObject* popUpStart(GameObject* o);

}  // namespace dh
