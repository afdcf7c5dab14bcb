#include "engine/assets/asset_catalog.h"

namespace dh {

SpriteRef AssetCatalog::sprite(const AssetRef& ref) {
    if (auto it = sprites_.find(ref); it != sprites_.end()) return it->second;
    auto maker = spriteMakers_.find(ref);
    if (maker == spriteMakers_.end()) return nullptr;
    SpriteRef made = maker->second();
    sprites_[ref] = made;
    return made;
}

const Template* AssetCatalog::model(const AssetRef& ref) const {
    auto it = models_.find(ref);
    return it == models_.end() ? nullptr : &it->second;
}

}  // namespace dh
