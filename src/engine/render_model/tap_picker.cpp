/*
 * Turns a screen point into a world ray, tests it against mesh bounding boxes in each mesh's own
 * space and keeps the smallest distance. A tap uses that pick, then walks from the hit object up
 * through its parents and calls onTap on their active components. Without a main camera nothing is
 * hit.
 */
#include "engine/render_model/tap_picker.h"

#include <cmath>
#include <limits>

#include "engine/input.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {

void TapPicker::attach(UiSystem& ui) {
    // The callback keeps a bare this, so the picker must still exist whenever the UI calls it.
    ui.onWorldTap = [this](const Vec2& p) { tap(p); };
}

GameObject* TapPicker::pick(const Vec2& screenPoint) const {
    const Camera* camera = Camera::main(world_);
    if (!camera) return nullptr;
    const Ray ray = camera->screenPointToRay(screenPoint, world_.input().screenSize());
    GameObject* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    world_.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (MeshRenderer* r : o.getComponents<MeshRenderer>()) {
            if (!r->tappable || !r->visible()) continue;
            const Mat4 toWorld = o.transform().localToWorldMatrix();
            if (std::abs(glm::determinant(toWorld)) < 1e-12f) continue;  // scaled to nothing
            const Mat4 toLocal = glm::inverse(toWorld);
            const float t = rayBoxDistance(ray, toLocal, r->mesh->boundsMin, r->mesh->boundsMax);
            // Negative means a miss; a ray starting inside a box gives 0 and wins. On a tie the
            // object visited first stays.
            if (t >= 0.0f && t < bestT) {
                bestT = t;
                best = &o;
            }
        }
    });
    return best;
}

GameObject* TapPicker::tap(const Vec2& screenPoint) {
    GameObject* hit = pick(screenPoint);
    if (!hit) return nullptr;
    // Collect first: a handler may deactivate or destroy part of the chain.
    std::vector<std::pair<GameObject*, std::uint64_t>> chain;
    for (Transform* t = &hit->transform(); t; t = t->parent())
        chain.emplace_back(&t->gameObject(), t->gameObject().id());
    for (auto [object, id] : chain) {
        // The first destroyed, changed or inactive link ends the walk, so ancestors above it get
        // no onTap.
        if (object->destroyed() || object->id() != id || !object->activeInHierarchy()) break;
        // Indexing with a fresh size() tolerates onTap adding or removing components, which could
        // invalidate a range loop's iterators.
        for (size_t i = 0; i < object->components().size(); ++i) {
            Component* c = object->components()[i].get();
            if (c->isActiveAndEnabled()) c->onTap();
        }
    }
    return hit;
}

}  // namespace dh
