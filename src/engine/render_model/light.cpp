/*
 * Finds the scene's light by keeping the first enabled one on an active object, or null if there
 * is none; later objects are still visited but skipped.
 */
#include "engine/render_model/light.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

Light* Light::main(const World& world) {
    Light* found = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        for (Light* l : o.getComponents<Light>())
            if (l->isActiveAndEnabled()) {
                found = l;
                return;
            }
    });
    return found;
}

}  // namespace dh
