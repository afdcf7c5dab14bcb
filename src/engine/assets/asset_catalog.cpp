/*
 * Looks up content by reference: sprites are made by their maker and cached, models are handed out
 * as pointers into the map.
 */
#include "engine/assets/asset_catalog.h"

#include <memory>
#include <utility>

namespace dh {

SpriteRef AssetCatalog::sprite(const AssetRef& ref) {
    if (auto it = sprites_.find(ref); it != sprites_.end()) return it->second;
    auto maker = spriteMakers_.find(ref);
    if (maker == spriteMakers_.end()) return nullptr;
    SpriteRef made = maker->second();
    // The bare copy leaves out repaint too, so pixels() cannot bring the picture back.
    if (!keepPixels_ && made && !made->rgba.empty()) {
        auto bare = std::make_shared<Sprite>();
        bare->name = made->name;
        bare->width = made->width;
        bare->height = made->height;
        made = std::move(bare);
    }
    // A null result is cached as well, so the maker is not run again until addSprite replaces it.
    sprites_[ref] = made;
    return made;
}

const Template* AssetCatalog::model(const AssetRef& ref) const {
    auto it = models_.find(ref);
    return it == models_.end() ? nullptr : &it->second;
}

}  // namespace dh
