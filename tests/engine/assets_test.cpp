/*
 * Checks how assets reach their callers: callbacks that fire on later frames, callbacks fired by
 * hand, and sprites that are made once and may drop their pixels. The loader tests record the
 * order in which callbacks arrive; the sprite tests count how often the maker runs, which tells a
 * kept result from a new one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/catalog_asset_loader.h"
#include "engine/assets/scripted_asset_loader.h"
#include "engine/assets/sprite.h"
#include "engine/world.h"

namespace dh {
namespace {

TEST(Assets, CatalogLoaderCompletesOnLaterFramesInAMixedButRepeatableOrder) {
    // The whole scenario sits in a lambda so that it can run twice with its own world, catalog and
    // loader; equal orders then show that the mixing does not depend on state left over from the
    // first run.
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
        // The flag starts false and turns true only inside the callback, so this shows both that
        // an unknown name is answered and that the answer is null.
        loader->loadSprite("nope", [&](SpriteRef s) { missing = (s == nullptr); });
        EXPECT_TRUE(order.empty());  // never in the requesting frame
        // The callbacks hold references to locals of this lambda, so the requests must have
        // completed before it returns.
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
    // Requests are numbered from 0 in the order they were made: 2 is "c" and 0 is "a". After both
    // are settled only 1 stays open, and `completeAll` delivers "b" last.
    loader.complete(2);
    loader.complete(0, /*fail=*/true);
    loader.complete(2);  // twice does nothing
    EXPECT_EQ(loader.open(), std::vector<int>{1});
    loader.completeAll();
    EXPECT_EQ(got, (std::vector<std::string>{"c", "null", "b"}));
}

// Without a display a sprite keeps its name and size and drops its pixels; made once either way.
TEST(Assets, ACatalogWithoutPixelsKeepsEachSpritesNameAndSize) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "pixels kept" : "pixels dropped");
        AssetCatalog catalog;
        catalog.setKeepPixels(keep);
        int made = 0;
        catalog.addSprite("portrait", [&made] {
            ++made;
            auto s = std::make_shared<Sprite>();
            s->name = "portrait";
            s->width = 3;
            s->height = 2;
            // Three by two pixels of four bytes each give the 24 bytes expected below when pixels
            // are kept.
            s->rgba.assign(3 * 2 * 4, 200);
            return s;
        });
        const SpriteRef first = catalog.sprite("portrait");
        ASSERT_TRUE(first);
        EXPECT_EQ(first->name, "portrait");
        EXPECT_EQ(first->width, 3);
        EXPECT_EQ(first->height, 2);
        EXPECT_EQ(first->rgba.size(), keep ? 24u : 0u);
        // The second request must return the same object, not an equal one, and `made` staying at
        // 1 confirms that the maker was not run again.
        EXPECT_EQ(catalog.sprite("portrait"), first);
        EXPECT_EQ(made, 1);
    }
}

// A repaintable sprite keeps its first painting until it is let go (its upload), and paints the
// same pixels again whenever they are asked for after; a sprite that cannot repaint keeps its own.
TEST(Assets, RepaintableSpritesHoldPixelsOnlyWhileAskedFor) {
    int paints = 0;
    const SpriteRef s = repaintable([&paints] {
        ++paints;
        auto made = std::make_shared<Sprite>();
        made->name = "dot";
        made->width = 2;
        made->height = 1;
        made->rgba = {1, 2, 3, 4, 5, 6, 7, 8};
        return made;
    });
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, "dot");
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 1);
    const std::vector<std::uint8_t> want{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(s->pixels(), want);
    EXPECT_EQ(s->pixels(), want);
    EXPECT_EQ(paints, 1) << "the first painting is kept until let go";
    s->letGoOfPixels();
    // Capacity is tested, not size, because clearing a vector empties it but keeps its memory.
    EXPECT_EQ(s->rgba.capacity(), 0u);
    EXPECT_EQ(s->pixels(), want);
    EXPECT_EQ(s->pixels(), want);
    // Two requests after letting go cost one painting, so the repainted pixels are kept again
    // until the next release.
    EXPECT_EQ(paints, 2);

    auto plain = std::make_shared<Sprite>();
    plain->width = plain->height = 1;
    plain->rgba = {9, 9, 9, 9};
    // This sprite has no function to paint it again, so dropping its bytes would lose them for
    // good; the call has to leave them in place.
    plain->letGoOfPixels();
    EXPECT_EQ(plain->pixels().size(), 4u);
    // A maker that yields nothing gives a null sprite, not an empty one, so callers can test the
    // result.
    EXPECT_EQ(repaintable([] { return SpriteRef(); }), nullptr);
}

}  // namespace
}  // namespace dh
