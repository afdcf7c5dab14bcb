// A world with the game services, a scripted game server, the shipped asset loader over the car,
// portrait and track content, a recording sound device, and the real menu scene "Menu" (race
// scenes are empty stand-ins unless asked for). Header-only so the app tests can use it too.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/cars/car_assets.h"
#include "content/cars/car_pictures.h"
#include "content/characters/character_portraits.h"
#include "content/menu_scene/menu_scene.h"
#include "content/menu_scene/track_pictures.h"
#include "content/race_scene/race_scene.h"
#include "content/sound_clips.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/game_object.h"
#include "engine/render_model/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "profile/support/profile_world.h"
#include "race/admin_race.h"

namespace dh::testing {

// Content made once per test program: pictures are drawn on first use and kept.
inline std::shared_ptr<const SoundClips> sharedSounds() {
    static const auto sounds = std::make_shared<const SoundClips>(synthesizeSoundClips(8000));
    return sounds;
}
inline AssetCatalog& sharedCatalog() {
    static AssetCatalog* catalog = [] {
        auto* c = new AssetCatalog();
        registerCarAssets(*c, CarAssetHooks{carSounds(*sharedSounds()), {}, {}});
        registerCarPictures(*c);
        registerCharacterSprites(*c);
        registerTrackPictures(*c);
        return c;
    }();
    return *catalog;
}

// A player record with these car levels and fragments (all 23 cars listed) and this money.
inline std::string playerWith(const std::vector<int>& cars, const std::vector<int>& fragments, int money = 5000) {
    auto f = playerFields();
    std::vector<int> levels(23, 0), parts(23, 0);
    for (std::size_t i = 0; i < cars.size() && i < levels.size(); ++i) levels[i] = cars[i];
    for (std::size_t i = 0; i < fragments.size() && i < parts.size(); ++i) parts[i] = fragments[i];
    f[9] = wire::formatIntList(levels);
    f[10] = wire::formatIntList(parts);
    f[14] = std::to_string(money);
    return joinFields(f);
}

struct MenuWorld : GameServicesWorld {
    CatalogAssetLoader* assets = nullptr;

    // `client`: a real HTTP client in place of the scripted one, at `baseUrl`. `realRaces`: the
    // race scenes of the track files instead of empty stand-ins.
    explicit MenuWorld(HttpClient* client = nullptr, const std::string& baseUrl = kBase, bool realRaces = false)
        : GameServicesWorld(client, baseUrl) {
        assets = world.addSystem<CatalogAssetLoader>(world, sharedCatalog());
        world.addSystem<UiSystem>(world);
        world.addSystem<RenderSettings>();
        world.addSystem<AudioSystem>(&sound);
        registerMenuScene(world, MenuSceneContent{sharedSounds(), &sharedCatalog()});
        if (realRaces) {
            registerRaceScenes(world, RaceSceneContent{sharedSounds()});
        } else {
            addStandInRaces();
        }
    }

    // Answers the latest request to `part` once it is pending (at most a second).
    void answer(const std::string& part, const std::string& body) {
        ASSERT_TRUE(waitFor(part)) << "no request to " << part;
        GameServicesWorld::answer(part, body);
    }
    // Frames until the menu shows (after the portraits): the main page, or the season's reward.
    bool untilMainPage(double limit = 2.0) {
        return world.runUntil(
            [&] {
                const MainMenu* m = MainMenu::mainMenu;
                return m && (m->panelMain->activeSelf() || m->panelReward->activeSelf());
            },
            limit);
    }
    // The whole first start of a returning player, to the main page.
    void startReturningPlayer(const std::string& player = playerAnswer()) {
        returningDevice();
        openMenu();
        answer("getSeason", seasonAnswer());
        answer("getPlayer", player);
        answer("getRivals", rivalsAnswer(false));
        ASSERT_TRUE(untilMainPage());
        world.runFor(0.3);  // the main page has slid in
    }

    GameObject& object(const std::string& name) const {
        GameObject* o = world.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    // Presses a button as a tap would (its handler, if it is interactable and shown).
    void tap(const std::string& name) {
        GameObject& o = object(name);
        auto* b = o.getComponent<Button>();
        ASSERT_NE(b, nullptr) << name << " is no button";
        ASSERT_TRUE(o.activeInHierarchy()) << name << " is not shown";
        if (b->interactable) b->click();
        world.runFrames(1);
    }
    int clicks() const {
        int n = 0;
        for (const auto& e : sound.plays())
            if (e.clip == "click") ++n;
        return n;
    }
};

}  // namespace dh::testing
