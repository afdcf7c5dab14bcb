// The shipped loader: serves the catalog, completing each request one to three frames later.
// The delay depends on the reference and the request count, so completions come out of order
// the way real loads do, but the same run always gives the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/asset_catalog.h"
#include "engine/engine_system.h"

namespace dh {

class CatalogAssetLoader : public EngineSystem, public AssetLoader {
public:
    CatalogAssetLoader(World& world, AssetCatalog& catalog) : world_(world), catalog_(catalog) {}

    void loadSprite(const AssetRef& ref, std::function<void(SpriteRef)> done) override;
    void loadModel(const AssetRef& ref, std::function<void(const Template*)> done) override;
    void instantiateAsync(const AssetRef& ref, const Vec3& position, const Quat& rotation,
                          std::function<void(GameObject*)> done) override;

    int pending() const { return static_cast<int>(pending_.size()); }
    void beginFrame() override;

private:
    void enqueue(const AssetRef& ref, std::function<void()> complete);

    struct Pending {
        std::uint64_t dueFrame;
        std::uint64_t seq;
        std::function<void()> complete;
    };
    World& world_;
    AssetCatalog& catalog_;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
};

}  // namespace dh
