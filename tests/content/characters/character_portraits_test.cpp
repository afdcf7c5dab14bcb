/*
 * Compares the character portraits with the podium items they stand for, follows them through the
 * race's own loading into the result rows, and checks that they can be told apart. A helper struct
 * sets up a whole race scene for the tests that need adminRace; the others make portraits
 * directly. Most checks reduce a picture to a mask of pixels in one known colour, hair or shirt,
 * and count or overlap such masks.
 */
#include "content/characters/character_portraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "content/characters/character_colors.h"
#include "content/race_scene/podium.h"
#include "content/race_scene/race_scene.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/game_object.h"
#include "engine/http_poll_system.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/scene_manager.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "race/admin_race.h"
#include "race/inventory.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"
#include "services/scripted_http_client.h"

namespace dh {
namespace {

// A race scene whose catalog has the portraits, as the game registers them.
struct RaceWithPortraits {
    World world{3};
    // The client reads the time through a captured this, so the struct must stay where it was
    // built and not be copied or moved.
    ScriptedHttpClient http{[this] { return world.now(); }};
    MemorySettingsStore settings;
    ScriptedDevice device;
    AssetCatalog catalog;
    // Stays null when the scenes fail to register or load, so a test asserts it before use.
    adminRace* race = nullptr;
    RaceWithPortraits() {
        // Data keeps its fields per class, not per world. They are reset before and after, so no
        // test sees values left by another.
        Data::resetClassFields();
        world.addSystem<HttpPollSystem>(http);
        world.addSystem<GameServices>(settings, device, Config{"http://race.test", "", ""});
        world.addSystem<CatalogAssetLoader>(world, catalog);
        registerCharacterSprites(catalog);
        if (registerRaceScenes(world).empty() && world.scenes().loadScene(raceSceneName(0))) race = adminRace::admin;
    }
    ~RaceWithPortraits() {
        Data::resetClassFields();
        // This static pointer would otherwise outlive the world that owns the race object.
        adminRace::admin = nullptr;
    }
};

std::array<std::uint8_t, 3> bytes(const Vec4& c) {
    // Adding 0.5 rounds to the nearest step: 0.5 * 255 + 0.5 = 128. Channels are expected between
    // 0 and 1; alpha is dropped.
    const auto b = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return {b(c.x), b(c.y), b(c.z)};
}

// Opaque pixels of colour c (within one step per channel, for rounding).
std::vector<bool> colourMask(const Sprite& s, const std::array<std::uint8_t, 3>& c) {
    std::vector<bool> mask(s.pixels().size() / 4);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint8_t* p = &s.pixels()[i * 4];
        // Blended edge pixels are left out, as they are not fully opaque or are off the colour.
        // The bytes widen to int, so a difference may be negative before abs.
        mask[i] = p[3] == 255 && std::abs(p[0] - c[0]) <= 1 && std::abs(p[1] - c[1]) <= 1 && std::abs(p[2] - c[2]) <= 1;
    }
    return mask;
}

int count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

// Share of pixels whose colour differs visibly (the closest hair colours are about 20 apart),
// from every other pixel of every other row: the parts are far wider than that.
float differentShare(const Sprite& a, const Sprite& b) {
    int differ = 0, seen = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2, ++seen) {
            // b is read at a's index, so both pictures must have the same size and hold their
            // pixels.
            const std::size_t i = static_cast<std::size_t>((y * a.width + x) * 4);
            int d = 0;
            // The largest difference among the four channels decides, alpha included, so a change
            // of outline counts as well as a change of colour.
            for (std::size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
            differ += d > 12;
        }
    return static_cast<float>(differ) / static_cast<float>(std::max(seen, 1));
}

Vec4 podiumColour(GameObject* part) {
    auto* r = part ? part->getComponent<MeshRenderer>() : nullptr;
    // A colour of -1 stands for a missing part, renderer or material.
    return r && r->material ? r->material->color : Vec4(-1.0f);
}

TEST(CharacterPortraits, EveryReferenceTheRaceListsIsAPortraitInTheColoursOfItsPodiumItem) {
    RaceWithPortraits s;
    ASSERT_NE(s.race, nullptr);
    // Each row ties a list of references to the podium items of the same kind by index. The
    // members are references into the live race object, so nothing is copied.
    const struct {
        const std::vector<AssetRef>& refs;
        const std::vector<GameObject*>& items;
        bool head;
    } tables[] = {{s.race->headsM, s.race->inventory->headsM, true},
                  {s.race->headsF, s.race->inventory->headsF, true},
                  {s.race->bodiesM, s.race->inventory->bodiesM, false},
                  {s.race->bodiesF, s.race->inventory->bodiesF, false}};
    for (const auto& t : tables) {
        ASSERT_EQ(t.refs.size(), t.items.size());
        for (std::size_t i = 0; i < t.refs.size(); ++i) {
            SCOPED_TRACE(t.refs[i]);
            const SpriteRef sprite = s.catalog.sprite(t.refs[i]);
            ASSERT_NE(sprite, nullptr);
            ASSERT_EQ(sprite->width, kPortraitSize);
            ASSERT_EQ(sprite->height, kPortraitSize);
            ASSERT_EQ(sprite->pixels().size(), static_cast<std::size_t>(kPortraitSize * kPortraitSize * 4));
            // The hair (head items) or the shirt (body items) fills a good part of the picture.
            const Vec4 colour = podiumColour(t.head ? t.items[i]->findChild("hair") : t.items[i]);
            // More than a sixteenth of the picture has to be in the item's exact colour.
            EXPECT_GT(count(colourMask(*sprite, bytes(colour))), kPortraitSize * kPortraitSize / 16);
        }
    }
    // Numbering starts at 0: head 29 and body 25 exist, so 30 and 26 are the first past the end.
    EXPECT_EQ(s.catalog.sprite("head/m/30"), nullptr);
    EXPECT_EQ(s.catalog.sprite("body/f/26"), nullptr);
}

TEST(CharacterPortraits, TheRaceResultsLoadThemIntoTheirRows) {
    RaceWithPortraits s;
    ASSERT_NE(s.race, nullptr);
    // The arguments are item, result row and gender: head 29 of the male set goes into row 0. The
    // calls use the last and first heads, and rows 0 and 7.
    s.race->loadImgH(29, 0, "m");
    s.race->loadImgB(25, 0, "m");
    s.race->loadImgH(0, 7, "f");
    s.race->loadImgB(3, 7, "f");
    // Gives the loads time to finish before the rows are read.
    s.world.runFor(0.2);
    EXPECT_EQ(s.race->headWinSp[0], s.catalog.sprite("head/m/29"));
    EXPECT_EQ(s.race->bodyWinSp[0], s.catalog.sprite("body/m/25"));
    EXPECT_EQ(s.race->headWinSp[7], s.catalog.sprite("head/f/0"));
    EXPECT_EQ(s.race->bodyWinSp[7], s.catalog.sprite("body/f/3"));
    // The equalities above would also hold if both sides were null; this rules that out for row 0.
    EXPECT_NE(s.race->headWinSp[0], nullptr);
    EXPECT_NE(s.race->headWinSp[0], s.race->headWinSp[7]);
}

TEST(CharacterPortraits, EveryItemLooksDifferentAndTheGendersDifferInShape) {
    for (const bool male : {true, false}) {
        std::vector<SpriteRef> heads;
        for (int h = 0; h < kPodiumHeads; ++h) heads.push_back(makeHeadPortrait(male, h));
        // b starts after a, so each pair is compared once and no portrait with itself.
        for (int a = 0; a < kPodiumHeads; ++a)
            for (int b = a + 1; b < kPodiumHeads; ++b)
                EXPECT_GT(differentShare(*heads[a], *heads[b]), 0.05f) << "heads " << a << " and " << b << (male ? " m" : " f");
        std::vector<SpriteRef> bodies;
        for (int b = 0; b < kPodiumBodies; ++b) bodies.push_back(makeBodyPortrait(male, b));
        for (int a = 0; a < kPodiumBodies; ++a)
            for (int b = a + 1; b < kPodiumBodies; ++b)
                EXPECT_GT(differentShare(*bodies[a], *bodies[b]), 0.05f) << "bodies " << a << " and " << b << (male ? " m" : " f");
    }
    // The same item on him and on her: the hair and the shirt have other outlines, not only
    // another backdrop.
    const auto overlap = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        // Shared pixels divided by pixels in either mask. Two masks of 100 pixels with 50 in
        // common give 50 / 150 = 0.33. Two empty masks give 1, so a colour found in neither
        // picture fails the test and cannot pass as a difference.
        int both = 0, either = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
    };
    for (int h : {0, 13, 29}) {
        const auto hair = bytes(hairColor(h));
        // Hair outlines must share less than half of their joint area; the shirts below may share
        // up to nine tenths, as they differ less.
        EXPECT_LT(overlap(colourMask(*makeHeadPortrait(true, h), hair), colourMask(*makeHeadPortrait(false, h), hair)), 0.5f)
            << "head " << h;
    }
    for (int b : {0, 25}) {
        const auto shirt = bytes(bodyColor(b));
        EXPECT_LT(overlap(colourMask(*makeBodyPortrait(true, b), shirt), colourMask(*makeBodyPortrait(false, b), shirt)), 0.9f)
            << "body " << b;
    }
}

TEST(CharacterPortraits, TheBackdropIsRoundedWithClearCorners) {
    const SpriteRef s = makeBodyPortrait(false, 4);
    const auto alpha = [&](int x, int y) { return s->rgba[static_cast<std::size_t>((y * kPortraitSize + x) * 4 + 3)]; };
    const int last = kPortraitSize - 1;
    // The point (4, 4) is clear too, so the corner is cut by a curve and not by a single missing
    // pixel.
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {4, 4}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    // Points 5 pixels in from the middle of an edge are opaque: the backdrop reaches close to the
    // border away from the corners.
    for (const auto& [x, y] : {std::pair{64, 64}, {64, 5}, {5, 64}, {64, last - 5}}) EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
    // Clear pixels keep the backdrop's hue, not black.
    const std::uint8_t* corner = &s->rgba[0];
    // Black would sum to 0 over the three channels.
    EXPECT_GT(corner[0] + corner[1] + corner[2], 60);
}

}  // namespace
}  // namespace dh
