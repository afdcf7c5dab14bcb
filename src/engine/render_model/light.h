// The scene's directional light (the sun). The renderer uses the first enabled one; its light
// travels along the object's forward (+Z), so pitch it down to light the ground.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class World;

class Light : public Component {
public:
    Vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;

    Vec3 direction() const;  // unit, the way the light travels
    static Light* main(const World& world);
};

}  // namespace dh
