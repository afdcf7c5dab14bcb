// Null-safe steps on scene bindings: a binding the scene builder left unset is skipped, so a
// partly built scene (a test, a scene still being authored) runs the logic without it.
#pragma once

#include <string>

#include "engine/assets/sprite.h"
#include "engine/math.h"
#include "engine/tween_system.h"

namespace dh {

class GameObject;
class Text;
class Image;
class Transform;

namespace scene {

inline constexpr double kPanelSeconds = 0.2;  // slides and pop-up scales unless told otherwise

void setActive(GameObject* object, bool active);
bool isActive(const GameObject* object);  // active in the hierarchy; false when unset
void setText(Text* text, std::string value);
void setSprite(Image* image, SpriteRef sprite);
// Pop-up scale: to (1,1,0) when opening, (0,0,0) when closing. An unset object gives a handle
// that is not running; `then` (if any) runs at once in that case, so nothing waits forever.
// Moves `object` by `offset` in `model`'s own coordinates: its local position plus the offset,
// taken through the model's transform, becomes its world position.
void offsetInModel(Transform* object, const Transform& model, const Vec3& offset);
TweenHandle scalePopUp(GameObject* object, bool open, double seconds = kPanelSeconds,
                       std::function<void()> then = {});

}  // namespace scene
}  // namespace dh
