// Whole races on the three first tracks against the real game server over loopback HTTP: the
// player's car on the autopilot, all eight cars driven by the computer driver. The server's clock
// follows the virtual clock, so the race time it measures is the simulated one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "content/cars/car_assets.h"
#include "content/race_scene/race_run.h"
#include "content/race_scene/race_scene.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/http_poll_system.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "race/race_result.h"
#include "server/http/game_server.h"
#include "services/curl_http_client.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"

namespace dh {
namespace {

class RaceAgainstServer : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dh-race-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        server::GameServerConfig config;
        config.port = 0;
        config.database = "sqlite:" + folder_ + "/server.sqlite";
        config.tracksFolder = std::string(DH_SOURCE_DIR) + "/assets/tracks";
        config.http.workerThreads = 2;
        config.game.season.trackPool = {0, 1, 2};  // a season of the tracks raced here
        // Noon of day 13 of season 3: every level is open.
        const auto& season = config.game.season;
        base_ = season.firstStartMs + 2 * season.lengthMs + 13 * std::int64_t{86'400'000} + 43'200'000;
        now_ = base_;
        config.clock = [this] { return now_.load(); };
        port_ = server_.start(config);
        Data::resetClassFields();
    }
    void TearDown() override {
        server_.stop();
        Data::resetClassFields();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string folder_;
    std::int64_t base_ = 0;
    std::atomic<std::int64_t> now_{0};
    server::GameServer server_;
    int port_ = 0;
};

TEST_P(RaceAgainstServer, EightComputerDriversFinishWithinTwiceParAndTheResultComesBack) {
    const int track = GetParam();
    World world(17);
    CurlHttpClient http;
    MemorySettingsStore settings;
    settings.setInt("first", 1);
    ScriptedDevice device;
    device.id = "race-itest-" + std::to_string(track);
    Config config;
    config.ServiceBaseUrl = "http://127.0.0.1:" + std::to_string(port_);
    AssetCatalog catalog;
    const auto sounds = std::make_shared<const SoundClips>(synthesizeSoundClips());
    registerCarAssets(catalog, raceCarHooks(sounds));
    world.addSystem<HttpPollSystem>(http);
    world.addSystem<GameServices>(settings, device, config);
    world.addSystem<CatalogAssetLoader>(world, catalog);
    ASSERT_TRUE(registerRaceScenes(world, RaceSceneContent{sounds}).empty());

    RaceRunOptions o;
    o.track = track;
    o.waitForNetwork = [&] { http.waitForActivity(20); };
    o.eachFrame = [&](World& w) { now_ = base_ + static_cast<std::int64_t>(w.now() * 1000.0); };
    const RaceRunReport r = runRace(world, o);
    std::cout << formatRaceReport(r);

    ASSERT_TRUE(r.released) << r.error;
    ASSERT_TRUE(r.evaluated) << r.error;
    ASSERT_EQ(r.rows.size(), 8u);
    for (const RaceRunRow& row : r.rows) {
        EXPECT_TRUE(row.crossed) << row.name << " never reached the line";
        EXPECT_LE(row.time, 2.0 * r.par) << row.name;
        EXPECT_LE(row.respawns - row.wreckedByOthers, 3) << row.name << ": wrecks of its own making";
    }
    // The track objects were met: every kind of power used, and zombies run over.
    RaceRunRow field;
    for (const RaceRunRow& row : r.rows) {
        field.pickups += row.pickups;
        field.missiles += row.missiles;
        field.slicks += row.slicks;
        field.turbos += row.turbos;
        field.wrecks += row.wrecks;
        field.zombies += row.zombies;
    }
    EXPECT_GT(field.pickups, 8);
    EXPECT_GT(field.missiles, 0);
    EXPECT_GT(field.slicks, 0);
    EXPECT_GT(field.turbos, 0);
    EXPECT_GT(field.wrecks, 0) << "a missile wrecked someone";
    EXPECT_GT(field.zombies, 4);
    EXPECT_GE(r.points, 0);
    // The server's answer, as the score page shows it.
    const auto self = std::find_if(r.rows.begin(), r.rows.end(), [](const RaceRunRow& row) { return row.number == 7; });
    EXPECT_EQ(r.place, static_cast<int>(self - r.rows.begin()) + 1);
    EXPECT_FALSE(r.raceTime.empty());
    EXPECT_NE(r.raceTime, "late");
    EXPECT_GE(r.total, placeScoreOf(r.place));
    EXPECT_EQ(r.stars, starsOf(r.total));
    EXPECT_EQ(r.reward, rewardOf(r.total));
    EXPECT_GT(r.reward, 0);
    EXPECT_EQ(Data::money, static_cast<int>(server::StartingKit{}.money) + r.reward) << "a new player's coins and the reward";
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceAgainstServer, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "race" + std::to_string(i.param); });

}  // namespace
}  // namespace dh
