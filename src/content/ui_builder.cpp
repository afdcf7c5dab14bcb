/*
 * Builds canvas objects in layers. uiRect creates the object, places it and gives it a UiRect;
 * uiPanel and uiText each put one more component on such an object, and uiButton combines a panel,
 * a Button and a child text. The builders hold no state of their own: they create everything
 * through the given World and return plain pointers for further set-up.
 */
#include "content/ui_builder.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace dh {

GameObject* uiRect(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setLocalPosition(Vec3(at.x, at.y, 0.0f));
    o->addComponent<UiRect>()->size = size;
    return o;
}

GameObject* uiPanel(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                    const Vec4& color) {
    GameObject* o = uiRect(w, parent, name, at, size);
    o->addComponent<Image>()->color = color;
    return o;
}

Text* uiText(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
             const std::string& value, float fontSize, const Vec4& color, TextAlign align) {
    // The Text is returned instead of its object, so a caller can change the wording or colour
    // later.
    auto* t = uiRect(w, parent, name, at, size)->addComponent<Text>();
    t->text = value;
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    return t;
}

GameObject* uiButton(World& w, GameObject* parent, const std::string& name, const Vec2& at, const Vec2& size,
                     const std::string& label, std::function<void()> onClick) {
    GameObject* o = uiPanel(w, parent, name, at, size, ui_style::kAccent);
    o->addComponent<Button>()->onClick = std::move(onClick);
    // The label is a child at the button's local origin with the same size, so it moves with the
    // button. Its font follows the height: a button 100 units high gets 45-unit text.
    uiText(w, o, "label", Vec2(0.0f), size, label, 0.45f * size.y, ui_style::kInk);
    return o;
}

}  // namespace dh
