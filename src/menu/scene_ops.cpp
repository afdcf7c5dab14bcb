/*
 * Wraps the engine's setters in null checks, and adds a move in a model's coordinates and a pop-up
 * tween with an optional follow-up.
 */
#include "menu/scene_ops.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace dh::scene {

void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

bool isActive(const GameObject* object) { return object && object->activeInHierarchy(); }

void setText(Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

void setSprite(Image* image, SpriteRef sprite) {
    if (image) image->sprite = std::move(sprite);
}

void offsetInModel(Transform* object, const Transform& model, const Vec3& offset) {
    // Calls add up when object is a direct child of model: the new place is the next call's
    // localPosition, so the negated offset undoes a move.
    if (object) object->setPosition(model.transformPoint(object->localPosition() + offset));
}

TweenHandle scalePopUp(GameObject* object, bool open, double seconds, std::function<void()> then) {
    if (!object) {
        // No tween exists here to report completion, so the follow-up must run now.
        if (then) then();
        return {};
    }
    const Vec3 to = open ? Vec3(1.0f, 1.0f, 0.0f) : Vec3(0.0f);
    TweenHandle handle = object->world().tweens().scaleTo(object, to, seconds);
    if (then) handle.onComplete(std::move(then));
    return handle;
}

}  // namespace dh::scene
