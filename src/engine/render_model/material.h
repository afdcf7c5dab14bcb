// How a mesh looks: a colour, an optional texture, lit by the scene's light or unlit, and how it
// blends. Shared between renderers; changing a field shows on every object that uses it.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/math.h"

namespace dh {

enum class BlendMode {
    Opaque,       // depth-written, drawn first
    Transparent,  // alpha blended, drawn back to front after the opaque pass (smoke, glass)
    Additive,     // light-adding effects (flames, sparks); no depth write
};

struct Material {
    std::string name;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA 0..1, multiplies the texture
    SpriteRef texture;                   // nullptr: plain colour; rows bottom-up, repeats
    Vec2 textureScale{1.0f, 1.0f};       // uv multiplier (tiling)
    bool lit = true;                     // false: colour as is, no light or fog
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;            // draw back faces too (leaves, flags, planes seen from below)
    Vec3 emission{0.0f};                 // added after lighting (lamps, glowing pickups)
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(const std::string& name, const Vec4& color, bool lit = true) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->lit = lit;
    return m;
}

}  // namespace dh
