// What content registers: sprite makers and model templates by reference. Sprites are made on
// first request and kept.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/assets/asset_loader.h"

namespace dh {

class AssetCatalog {
public:
    using SpriteMaker = std::function<SpriteRef()>;

    // A maker registered again replaces the old one and forgets what that one made.
    void addSprite(const AssetRef& ref, SpriteMaker maker) {
        spriteMakers_[ref] = std::move(maker);
        sprites_.erase(ref);
    }
    void addModel(const AssetRef& ref, Template tmpl) { models_[ref] = std::move(tmpl); }

    // nullptr when unknown.
    SpriteRef sprite(const AssetRef& ref);
    const Template* model(const AssetRef& ref) const;
    bool hasModel(const AssetRef& ref) const { return models_.count(ref) > 0; }
    // A run without a display never draws a sprite: it keeps each one's name and size only
    // (the pixels dropped as soon as they are made), about 2 MB a race.
    void setKeepPixels(bool keep) { keepPixels_ = keep; }

private:
    std::map<AssetRef, SpriteMaker> spriteMakers_;
    std::map<AssetRef, SpriteRef> sprites_;
    std::map<AssetRef, Template> models_;
    bool keepPixels_ = true;
};

}  // namespace dh
