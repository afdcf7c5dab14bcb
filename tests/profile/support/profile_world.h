// A world with the game services, a scripted game server and a menu scene small enough to read:
// the profile object, the menu controller with every binding the profile touches, the portrait
// loader, and trivial race scenes. Header-only so the menu tests can use it too.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/scripted_asset_loader.h"
#include "engine/game_object.h"
#include "engine/http_poll_system.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "menu/main_loader.h"
#include "menu/main_menu.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/config.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"
#include "services/scripted_http_client.h"
#include "support/game_services_world.h"
#include "wire/answer_text.h"

namespace dh::testing {

inline constexpr const char* kServerTime = "1737000000000";  // ms on the server's clock

// ---- Answer texts --------------------------------------------------------------------------

// Season 3 started at 1736121600000 ms; tracks 10..24; lowest app version `lowest`.
inline std::string seasonAnswer(const std::string& lowest = "1.0", int season = 3) {
    std::vector<int> tracks;
    for (int t = 10; t < 25; ++t) tracks.push_back(t);
    return std::to_string(season) + "/120/1736121600000/" + wire::formatIntList(tracks) + "/" + lowest;
}

// The nineteen fields of a player record; tests change one and join them with "/".
inline std::vector<std::string> playerFields(int seasonPlayer = 3) {
    return {"old",                     // 0 newPlayer
            "3.000125",                // 1 average1
            "2.5",                     // 2 average2
            "2",                       // 3 bags
            "100,0,25,0,0,0,0,0,0,0,0,0,0,0,0",  // 4 board
            "1,0,0,1",                 // 5 bodies
            "3",                       // 6 body
            "2",                       // 7 boxes1
            "1",                       // 8 boxes2
            "1,0,0,0,0,0",             // 9 cars
            "0,1,2,3,4,5",             // 10 carsFragments
            "f",                       // 11 gender
            "4",                       // 12 head
            "1,1,0,0,1",               // 13 heads
            "5000",                    // 14 money
            "Ana",                     // 15 name
            "0",                       // 16 rate
            "r0,r1,r2,r3,r4,r5,r6",    // 17 rivalsStr
            std::to_string(seasonPlayer)};  // 18 seasonPlayer
}
inline std::string joinFields(const std::vector<std::string>& fields) { return wire::join(fields, '/'); }
inline std::string playerAnswer(int seasonPlayer = 3) { return joinFields(playerFields(seasonPlayer)); }

// Seven rival records and the server time. Rival i: "<prefix>i", gender m, head i, body i,
// totals 3.00000i / 2.5, season 3, board {i, 10 * i}; the long form adds the id "<prefix>-id-i".
inline std::string rivalsAnswer(bool longForm, const std::string& prefix = "Rival",
                                const std::string& time = kServerTime) {
    std::string out;
    for (int i = 0; i < 7; ++i) {
        out += prefix + std::to_string(i) + "/m/" + std::to_string(i) + "/" + std::to_string(i) + "/3.00000" +
               std::to_string(i) + "/2.5/3/" + std::to_string(i) + "," + std::to_string(10 * i);
        if (longForm) out += "/" + prefix + "-id-" + std::to_string(i);
        out += "|";
    }
    return out + time;
}

inline std::string namesAnswer() {
    std::string out;
    for (int i = 0; i < 7; ++i)
        out += (i ? "|" : "") + ("Driver" + std::to_string(i)) + "/f/" + std::to_string(i) + "/" +
               std::to_string(20 + i);
    return out;
}

// ---- The world -----------------------------------------------------------------------------

struct ProfileWorld : GameServicesWorld {
    ScriptedAssetLoader* assets = nullptr;
    bool withLoader = true;  // a MainLoader in the menu scene

    // `client`: a real HTTP client in place of the scripted one, at `baseUrl`.
    explicit ProfileWorld(HttpClient* client = nullptr, const std::string& baseUrl = kBase)
        : GameServicesWorld(client, baseUrl) {
        assets = world.addSystem<ScriptedAssetLoader>(world);
        world.scenes().registerScene("Menu", [this](World& w) { buildMenu(w); });
        addStandInRaces();
    }

    Data& profile() const { return *Data::data; }

    // The whole first start of a returning player: season, player, rivals, then startMenu.
    void startReturningPlayer(const std::string& player = playerAnswer(), bool rivalsKnown = true) {
        returningDevice();
        openMenu();
        ASSERT_TRUE(waitFor("getSeason"));
        answer("getSeason", seasonAnswer());
        answer("getPlayer", player);
        if (rivalsKnown)
            answer("getRivals", rivalsAnswer(false));
        else
            answer("findRivals", rivalsAnswer(true));
    }

    // Delivers every portrait and car model the loader asked for.
    void finishLoads() {
        assets->completeAll();
        assets->completeAll();  // instances asked for by the model completions
        world.runFrames(1);
    }

private:
    template <class T>
    T* ui(World& w, GameObject* parent, const std::string& name) {
        return w.createObject(name, parent)->addComponent<T>();
    }
    GameObject* object(World& w, GameObject* parent, const std::string& name) { return w.createObject(name, parent); }

    void buildMenu(World& w) {
        // The profile comes first, so that it exists when the controller starts it.
        w.createObject("Profile")->addComponent<Data>();
        GameObject* root = w.createObject("MainMenu");
        auto* m = root->addComponent<MainMenu>();
        m->panelLoad = object(w, root, "panelLoad");
        m->imageLoading = object(w, m->panelLoad, "imageLoading");
        m->textLoading = ui<Text>(w, m->panelLoad, "textLoading");
        m->panelMain = object(w, root, "panelMain");
        m->panelMain->setActive(false);
        m->pointMenu_In = &object(w, root, "pointMenu_In")->transform();
        m->pointMenu_In->setPosition({960.0f, 540.0f, 0.0f});
        m->panelRate = object(w, root, "panelRate");
        m->panelRate->setActive(false);
        m->panelInternet = object(w, root, "panelInternet");
        m->panelInternet->transform().setLocalScale(Vec3(0.0f));
        m->internetCheck1 = object(w, m->panelInternet, "internetCheck1");
        m->internetCheck2 = object(w, m->panelInternet, "internetCheck2");
        m->internetCheck2->setActive(false);
        m->InternetPart = object(w, m->panelInternet, "InternetPart");
        m->UpdatePart = object(w, m->panelInternet, "UpdatePart");
        m->UpdatePart->setActive(false);
        m->panelInternet->setActive(false);
        m->moneyText = ui<Text>(w, root, "moneyText");
        m->LootYes = object(w, root, "LootYes");
        m->LootNo = object(w, root, "LootNo");
        m->LootN = ui<Text>(w, m->LootYes, "LootN");
        m->box1 = object(w, root, "box1");
        m->box2 = object(w, root, "box2");
        m->bag = object(w, root, "bag");
        m->lootBox1 = ui<Text>(w, root, "lootBox1");
        m->lootBox2 = ui<Text>(w, root, "lootBox2");
        m->lootBag = ui<Text>(w, root, "lootBag");
        m->carPlace = &object(w, root, "carPlace")->transform();
        m->buttonSave = object(w, root, "buttonSave");
        m->male = object(w, root, "male");
        m->female = object(w, root, "female");
        m->bodyImage = ui<Image>(w, root, "bodyImage");
        m->headImage = ui<Image>(w, root, "headImage");
        m->nameText = ui<Text>(w, root, "nameText");
        for (int r = 0; r < MainMenu::kTableRows; ++r) {
            GameObject* row = object(w, root, "topRow" + std::to_string(r));
            m->tableTopName[r] = ui<Text>(w, row, "name");
            m->tableTopSocre[r] = ui<Text>(w, row, "score");
            m->tableTopHead[r] = ui<Image>(w, row, "head");
            m->tableTopBody[r] = ui<Image>(w, row, "body");
        }
        m->topLoadin = object(w, root, "topLoadin");
        m->topReady = object(w, root, "topReady");
        m->topReady->setActive(false);
        m->TimeSeason = ui<Text>(w, root, "TimeSeason");
        if (!withLoader) return;
        auto* loader = w.createObject("MainLoader")->addComponent<MainLoader>();
        for (int i = 0; i < MainMenu::kHeads; ++i) {
            loader->headsM[i] = "head/m/" + std::to_string(i);
            loader->headsF[i] = "head/f/" + std::to_string(i);
        }
        for (int i = 0; i < MainMenu::kBodies; ++i) {
            loader->bodiesM[i] = "body/m/" + std::to_string(i);
            loader->bodiesF[i] = "body/f/" + std::to_string(i);
        }
        for (int i = 0; i < MainMenu::kCars; ++i) loader->carsM[i] = "car/" + std::to_string(i);
    }
};

}  // namespace dh::testing
