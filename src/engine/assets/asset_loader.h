// Loads sprites and models by asset reference ("car/5", "head/m/12") and creates instances of
// models. Every completion arrives on the main thread on a later frame, in any order; a reference
// that cannot be loaded completes with nullptr.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/math.h"
#include "engine/world.h"

namespace dh {

using AssetRef = std::string;

class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    virtual void loadSprite(const AssetRef& ref, std::function<void(SpriteRef)> done) = 0;
    // The model is a template; instantiate it with World::instantiate.
    virtual void loadModel(const AssetRef& ref, std::function<void(const Template*)> done) = 0;
    virtual void instantiateAsync(const AssetRef& ref, const Vec3& position, const Quat& rotation,
                                  std::function<void(GameObject*)> done) = 0;
};

}  // namespace dh
