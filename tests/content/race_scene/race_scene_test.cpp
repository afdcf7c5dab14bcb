/*
 * Registers race scenes from track files, loads them in a simulated world and checks what the race
 * object is bound to. The Scene fixture wires scripted services into the world and registers its
 * own menu scene, whose flag shows that a race was left. Tests load a race scene first and then
 * fetch the race object from its static pointer. World time moves only through runFor, so waits
 * take no real time and anything delayed needs such a call before it can be checked.
 */
#include "content/race_scene/race_scene.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/cars/car_assets.h"
#include "content/race_scene/podium.h"
#include "content/tracks/track_reader.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/game_object.h"
#include "engine/http_poll_system.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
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

// The world is declared first because the HTTP client's clock reads it. The destructor clears the
// static profile fields and the static race pointer, so that no test sees what another left
// behind.
struct Scene {
    World world{9};
    ScriptedHttpClient http{[this] { return world.now(); }};
    MemorySettingsStore settings;
    ScriptedDevice device;
    AssetCatalog catalog;
    bool menu = false;
    Scene() {
        Data::resetClassFields();
        world.addSystem<HttpPollSystem>(http);
        world.addSystem<GameServices>(settings, device, Config{"http://race.test", "", ""});
        world.addSystem<CatalogAssetLoader>(world, catalog);
        registerCarAssets(catalog);
        world.scenes().registerScene("Menu", [this](World& w) {
            menu = true;
            w.createObject("menu");
        });
    }
    ~Scene() {
        Data::resetClassFields();
        adminRace::admin = nullptr;
    }
    // Follows a path of names below the canvas, such as panelNoInternet/retry. A missing canvas,
    // object or button component gives null, so callers check the result before pressing it.
    Button* button(const std::string& path) {
        GameObject* canvas = world.find("Canvas");
        GameObject* o = canvas ? canvas->findChild(path) : nullptr;
        return o ? o->getComponent<Button>() : nullptr;
    }
};

TEST(RaceScene, ABadTrackFileStopsNeitherTheOtherTracksNorTheGame) {
    Scene s;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dh-race-scenes-" + std::to_string(::getpid()));
    // This call also makes the parent folder that the files below are written into, so it has to
    // come first.
    std::filesystem::create_directories(folder / "03.json");  // a folder where a file should be
    std::filesystem::copy_file(trackFilePath(1), folder / "01.json");
    std::ofstream(folder / "02.json") << R"({"format": 1, "timer": 1e999, "pieces": []})";  // past any double
    ASSERT_EQ(::mkfifo((folder / "04.json").c_str(), 0600), 0);  // would wait for a writer for ever
    // In a raw string \n stays two characters, which JSON then reads as an escape. The key
    // therefore holds a line break only after parsing, and an error that quotes it unchanged would
    // fill two lines.
    std::ofstream(folder / "05.json") << R"({"format": 1, "timer": 60, "pieces": [{"type": "straight", "length": 20)"
                                      << R"(}], "\nkey": 1})";

    const std::vector<std::string> errors = registerRaceScenes(s.world, {}, folder.string());
    ASSERT_EQ(errors.size(), 4u);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // Errors are expected in track order: the first is for 02.json and the last for 05.json.
        // Searching backwards from position 0 can only match at the very start, so each message
        // has to begin with the path of its file.
        const std::string file = (folder / ("0" + std::to_string(i + 2) + ".json")).string();
        EXPECT_EQ(errors[i].rfind(file, 0), 0u) << errors[i];
        EXPECT_EQ(errors[i].find('\n'), std::string::npos) << "one line: " << errors[i];
    }
    EXPECT_TRUE(s.world.scenes().hasScene(raceSceneName(1)));
    // Track 0 has no file here. That gives no scene, but no error either, which is why four errors
    // are expected and not five.
    for (int track : {0, 2, 3, 4, 5}) EXPECT_FALSE(s.world.scenes().hasScene(raceSceneName(track))) << track;
    EXPECT_TRUE(s.world.scenes().loadScene(raceSceneName(1)));

    // One track asked for: only its file is read, the refused ones beside it are not.
    Scene alone;
    EXPECT_TRUE(registerRaceScenes(alone.world, {}, folder.string(), 1).empty());
    EXPECT_TRUE(alone.world.scenes().hasScene(raceSceneName(1)));
    for (int track : {0, 2, 3, 4, 5}) EXPECT_FALSE(alone.world.scenes().hasScene(raceSceneName(track))) << track;
    std::filesystem::remove_all(folder);
}

TEST(RaceScene, EveryShippedTrackRegistersAndBindsEveryFieldTheRaceUses) {
    Scene s;
    ASSERT_TRUE(registerRaceScenes(s.world).empty());
    for (int track = 0; track < 3; ++track) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(s.world.scenes().loadScene(raceSceneName(track)));
        // Fetched again after each load, because the positions and the timer compared below belong
        // to the track just loaded.
        adminRace* r = adminRace::admin;
        ASSERT_NE(r, nullptr);
        TrackFile file;
        TrackLayout layout;
        std::string error;
        // Reads and lays out the file a second time, apart from the scene, to have values to
        // compare the race object with.
        ASSERT_TRUE(readTrackFile(trackFilePath(track), file, error) && layoutTrack(file, layout, error)) << error;
        EXPECT_EQ(r->positions, layout.positions);
        EXPECT_DOUBLE_EQ(r->timer, file.timer);
        // Pointers to void let fields of many different types share one null check.
        const void* bindings[] = {r->scoreText, r->mainCamera, r->PointWin, r->TargetWin, r->positionCarWin, r->pjMale,
                                  r->pjFemale, r->inventory, r->canvasWin, r->panelWiners, r->panelScore, r->panelControls,
                                  r->touchFild, r->TextWinPointsScore, r->TextWinTime, r->TextWinTimeScore,
                                  r->TextWinPlace, r->TextWinPlaceScore, r->TextWinTotalScore, r->TextWinReward,
                                  r->labelScore, r->textBonus, r->imageBox, r->bottonPower, r->panelLoad,
                                  r->imageLoading, r->textLoading, r->panelNoInternet, r->panelTutorial1,
                                  r->panelTutorial, r->panelTutorial2, r->panelTutorial3, r->panelGender, r->panelName,
                                  r->nameInputFild, r->pointName, r->checkPoint, r->audioSource};
        for (const void* b : bindings) EXPECT_NE(b, nullptr);
        for (const auto* p : r->stars) EXPECT_NE(p, nullptr);
        for (const auto* p : r->powers) EXPECT_NE(p, nullptr);
        for (const auto* p : r->starts) EXPECT_NE(p, nullptr);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NE(r->namesWin[static_cast<size_t>(i)], nullptr);
            EXPECT_NE(r->bodyWin[static_cast<size_t>(i)], nullptr);
            EXPECT_NE(r->headWin[static_cast<size_t>(i)], nullptr);
        }
        EXPECT_EQ(r->points.size(), 4u);
        EXPECT_EQ(r->carsAI.size(), 23u);
        EXPECT_EQ(r->carsPlayer.size(), 23u);
        EXPECT_EQ(r->carsM.size(), 23u);
        // The references are names, so a wrong one would compile; looking them up in the catalog
        // filled by registerCarAssets shows that each leads to a model.
        for (const auto& ref : r->carsAI) EXPECT_TRUE(s.catalog.hasModel(ref)) << ref;
        for (const auto& ref : r->carsM) EXPECT_TRUE(s.catalog.hasModel(ref)) << ref;
        EXPECT_EQ(r->headsM.size(), 30u);
        EXPECT_EQ(r->bodiesF.size(), 26u);
        EXPECT_EQ(r->inventory->bodiesM.size(), 26u);
        EXPECT_EQ(r->inventory->bodiesF.size(), 26u);
        EXPECT_EQ(r->inventory->headsM.size(), 30u);
        EXPECT_EQ(r->inventory->headsF.size(), 30u);
        // Only the points label is on screen before the release.
        for (GameObject* hidden : {r->canvasWin, r->panelControls, r->bottonPower, r->panelLoad, r->panelNoInternet,
                                   r->panelTutorial, r->panelTutorial1, r->textBonus, r->pjMale, r->pjFemale})
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        // The hidden objects above are tested by their own switch. A visible one needs its parents
        // to be active as well, hence the other call.
        EXPECT_TRUE(r->labelScore->activeInHierarchy());
        // The podium stands clear of the road.
        const Vec3 podium = r->positionCarWin->position();
        for (float at = layout.sBegin; at < layout.sEnd; at += 2.0f) {
            // Measures on the ground plane, without height, from the centre line of the road. With
            // a road 12 wide and walls 1 thick, for example, the podium must be more than 7 away
            // from each sampled point.
            const Vec3 c = poseAt(layout, at).position;
            EXPECT_GT(glm::length(Vec2(c.x - podium.x, c.z - podium.z)), 0.5f * layout.roadWidth + layout.wallThickness)
                << "s " << at;
        }
    }
}

TEST(RaceScene, TheButtonsReachTheirHandlers) {
    Scene s;
    s.settings.setInt("first", 1);
    ASSERT_TRUE(registerRaceScenes(s.world).empty());
    ASSERT_TRUE(s.world.scenes().loadScene(raceSceneName(1)));
    adminRace* r = adminRace::admin;
    // No server answers: after two getTime attempts the no-internet panel offers the way out.
    s.world.runFor(20.2);
    ASSERT_TRUE(r->panelNoInternet->activeSelf());
    Button* retry = s.button("panelNoInternet/retry");
    ASSERT_NE(retry, nullptr);
    // Counted just before the press and compared straight after it, with no world time in between,
    // so the one extra request can only come from the button.
    const auto before = s.http.requests().size();
    retry->click();
    EXPECT_EQ(s.http.requests().size(), before + 1) << "retry asks for the time again";
    // The repeated request is left unanswered too, and the way back to the menu is tried after
    // that.
    s.world.runFor(20.2);
    Button* menu = s.button("panelNoInternet/menu");
    ASSERT_NE(menu, nullptr);
    menu->click();
    // A scene change need not be complete when click returns, so half a second of world time
    // passes before the flag is read.
    s.world.runFor(0.5);
    EXPECT_TRUE(s.menu);
}

TEST(RaceScene, TheResultPagesTurnWithTheirButtons) {
    Scene s;
    ASSERT_TRUE(registerRaceScenes(s.world).empty());
    ASSERT_TRUE(s.world.scenes().loadScene(raceSceneName(0)));
    adminRace* r = adminRace::admin;
    // Opens the result pages directly, without driving a race to its end.
    r->ActivePanelWin();
    s.world.runFor(0.3);
    ASSERT_NE(s.button("canvasWin/panelWiners/buttonNext"), nullptr);
    s.button("canvasWin/panelWiners/buttonNext")->click();
    // Checked without running the world, so the button has to switch both panels within the click
    // itself.
    EXPECT_TRUE(r->panelScore->activeSelf());
    EXPECT_FALSE(r->panelWiners->activeSelf());
    // Set by hand before the menu button is pressed, as this test has no finished race behind it.
    r->ready = true;
    s.button("canvasWin/panelScore/buttonMenu")->click();
    s.world.runFor(0.5);
    EXPECT_TRUE(s.menu);
}

}  // namespace
}  // namespace dh
