#include <gtest/gtest.h>

#include "engine/assets/catalog_asset_loader.h"
#include "engine/assets/scripted_asset_loader.h"
#include "engine/world.h"

namespace dh {
namespace {

TEST(Assets, CatalogLoaderCompletesOnLaterFramesInAMixedButRepeatableOrder) {
    auto run = [] {
        World world;
        AssetCatalog catalog;
        for (int i = 0; i < 12; ++i) {
            const std::string ref = "head/m/" + std::to_string(i);
            catalog.addSprite(ref, [ref] {
                auto s = std::make_shared<Sprite>();
                s->name = ref;
                return s;
            });
        }
        catalog.addModel("car/5", [](World& w) { return w.createObject("car5"); });
        auto* loader = world.addSystem<CatalogAssetLoader>(world, catalog);
        world.runFrames(1);
        std::vector<std::string> order;
        for (int i = 0; i < 12; ++i)
            loader->loadSprite("head/m/" + std::to_string(i), [&](SpriteRef s) { order.push_back(s->name); });
        GameObject* car = nullptr;
        loader->instantiateAsync("car/5", {1, 0, 2}, Quat(1, 0, 0, 0), [&](GameObject* o) { car = o; });
        bool missing = false;
        loader->loadSprite("nope", [&](SpriteRef s) { missing = (s == nullptr); });
        EXPECT_TRUE(order.empty());  // never in the requesting frame
        world.runFrames(4);
        EXPECT_EQ(order.size(), 12u);
        EXPECT_TRUE(missing);
        EXPECT_TRUE(car && car->transform().position() == Vec3(1, 0, 2));
        return order;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));
}

TEST(Assets, ScriptedLoaderLetsTheTestChooseTheOrder) {
    World world;
    ScriptedAssetLoader loader(world);
    std::vector<std::string> got;
    loader.loadSprite("a", [&](SpriteRef s) { got.push_back(s ? s->name : "null"); });
    loader.loadSprite("b", [&](SpriteRef s) { got.push_back(s ? s->name : "null"); });
    loader.loadSprite("c", [&](SpriteRef s) { got.push_back(s ? s->name : "null"); });
    loader.complete(2);
    loader.complete(0, /*fail=*/true);
    loader.complete(2);  // twice does nothing
    EXPECT_EQ(loader.open(), std::vector<int>{1});
    loader.completeAll();
    EXPECT_EQ(got, (std::vector<std::string>{"c", "null", "b"}));
}

}  // namespace
}  // namespace dh
