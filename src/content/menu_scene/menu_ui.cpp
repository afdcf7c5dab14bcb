/*
 * Builds the menu's canvas objects in the world held by the builder. Each method creates a child
 * through uiRect, uiText or createObject and adds the components it needs; button rests on panel
 * and text, and roundButton on iconButton and image. The two free functions put a finished object
 * into its starting state and return it, so they can wrap a build expression.
 */
#include "content/menu_scene/menu_ui.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace dh {

GameObject* MenuUi::panel(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                          const Vec4& color, float corner) {
    GameObject* o = uiRect(w, parent, name, at, size);
    auto* image = o->addComponent<Image>();
    image->sprite = roundedPanelSprite(size, corner);
    image->color = color;
    return o;
}

GameObject* MenuUi::group(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size) {
    return uiRect(w, parent, name, at, size);
}

Text* MenuUi::text(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                   const std::string& value, float fontSize, const Vec4& color, TextAlign align) {
    return uiText(w, parent, name, at, size, value, fontSize, color, align);
}

Image* MenuUi::image(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size, SpriteRef sprite,
                     const Vec4& color) {
    auto* image = uiRect(w, parent, name, at, size)->addComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    // A plain picture is no raycast target, so the icon that roundButton lays over its disc leaves
    // the press to the button beneath.
    image->raycastTarget = false;
    return image;
}

GameObject* MenuUi::button(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                           const std::string& label, std::function<void()> onClick, const Vec4& color, const Vec4& ink) {
    // The corner is half the height up to 34 units: a button 60 high gets 30 and fully round ends,
    // one 90 high gets 34.
    GameObject* o = panel(parent, name, at, size, color, std::min(size.y * 0.5f, 34.0f));
    o->addComponent<Button>()->onClick = std::move(onClick);
    text(o, "label", Vec2(0.0f), size, label, std::min(0.42f * size.y, 64.0f), ink);
    return o;
}

GameObject* MenuUi::iconButton(GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                               SpriteRef sprite, std::function<void()> onClick, const Vec4& color) {
    GameObject* o = uiRect(w, parent, name, at, size);
    auto* image = o->addComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    o->addComponent<Button>()->onClick = std::move(onClick);
    return o;
}

GameObject* MenuUi::roundButton(GameObject* parent, const std::string& name, const Vec2& at, float size, SpriteRef icon,
                                std::function<void()> onClick) {
    // The white disc is tinted to the card colour; the icon covers 55% of it, 38.5 units on a
    // button of 70.
    GameObject* o = iconButton(parent, name, at, Vec2(size), sprites.dot, std::move(onClick), menu_style::kCard);
    image(o, "icon", Vec2(0.0f), Vec2(size * 0.55f), std::move(icon));
    return o;
}

Transform* MenuUi::anchor(GameObject* parent, const std::string& name, const Vec3& worldAt) {
    GameObject* o = w.createObject(name, parent);
    // Set in world space after parenting, so the anchor lands at `worldAt` wherever the parent
    // stands.
    o->transform().setPosition(worldAt);
    return &o->transform();
}

GameObject* hidden(GameObject* o) {
    o->setActive(false);
    return o;
}

GameObject* popUpStart(GameObject* o) {
    // Whoever opens the pop-up must both activate it and scale it up; either one alone shows
    // nothing.
    o->transform().setLocalScale(Vec3(0.0f));
    o->setActive(false);
    return o;
}

}  // namespace dh
