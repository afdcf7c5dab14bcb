// Test double: requests wait until the test completes them, one by one in any order it likes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_catalog.h"
#include "engine/engine_system.h"

namespace dh {

class ScriptedAssetLoader : public EngineSystem, public AssetLoader {
public:
    enum class Kind { Sprite, Model, Instance };
    struct Request {
        Kind kind;
        AssetRef ref;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        bool finished = false;
    };

    // The catalog answers completed requests; without one, sprites are blank and models empty objects.
    ScriptedAssetLoader(World& world, AssetCatalog* catalog = nullptr) : world_(world), catalog_(catalog) {}

    void loadSprite(const AssetRef& ref, std::function<void(SpriteRef)> done) override;
    void loadModel(const AssetRef& ref, std::function<void(const Template*)> done) override;
    void instantiateAsync(const AssetRef& ref, const Vec3& position, const Quat& rotation,
                          std::function<void(GameObject*)> done) override;

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<int> open() const;  // indexes of requests not yet completed
    // Runs the completion of request `index` now (on the caller's frame). fail = nullptr result.
    void complete(int index, bool fail = false);
    void completeAll(bool reverseOrder = false);

private:
    World& world_;
    AssetCatalog* catalog_;
    std::vector<Request> requests_;
    std::vector<std::function<void(bool)>> completions_;
    Template blank_;
};

}  // namespace dh
