// Taps on 3D objects: a press that misses the UI casts a ray from the main camera through the
// pointer and calls onTap on the nearest tappable mesh's object and then on each of its ancestors
// (a model's root component hears taps on any of its parts). Works headless: it tests mesh
// bounds, not pixels.
#pragma once

#include "engine/engine_system.h"
#include "engine/math.h"

namespace dh {

class World;
class GameObject;
class UiSystem;

class TapPicker : public EngineSystem {
public:
    explicit TapPicker(World& world) : world_(world) {}

    // Routes the UI's missed presses here.
    void attach(UiSystem& ui);

    // Nearest object whose enabled, tappable MeshRenderer the ray through the point hits.
    GameObject* pick(const Vec2& screenPoint) const;
    // pick, then onTap on the hit object and its ancestors. Returns the hit object.
    GameObject* tap(const Vec2& screenPoint);

private:
    World& world_;
};

}  // namespace dh
