// The start-up chain against the real game server over loopback HTTP: a new device (tutorial
// menu, then the first full start with the tutorial name), and the same player in a new app run.
// The client waits on its sockets between frames (that is the network); the game's waits run on
// the virtual clock, which only advances frame by frame meanwhile.
#include <gtest/gtest.h>

#if __has_include("server/http/game_server.h")

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "profile/support/profile_world.h"
#include "server/http/game_server.h"
#include "services/curl_http_client.h"

namespace dh::testing {
namespace {

class StartUpAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dh-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::create_directories(folder_ + "/tracks");
        server::GameServerConfig config;
        config.port = 0;
        config.database = "sqlite:" + folder_ + "/server.sqlite";
        config.tracksFolder = folder_ + "/tracks";
        config.http.workerThreads = 2;
        // Day 13 of season 3.
        const auto& season = config.game.season;
        now_ = season.firstStartMs + 2 * season.lengthMs + 13 * std::int64_t{86'400'000};
        config.clock = [this] { return now_.load(); };
        port_ = server_.start(config);
    }
    void TearDown() override {
        server_.stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Frames until `done` holds; between frames the client waits for its sockets.
    static bool drive(ProfileWorld& w, CurlHttpClient& http, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (http.inFlight() > 0) http.waitForActivity(20);
            w.world.runFrames(1);
        }
        return true;
    }

    std::string folder_;
    std::atomic<std::int64_t> now_{0};
    server::GameServer server_;
    int port_ = 0;
};

TEST_F(StartUpAgainstServer, NewDeviceThenReturningPlayer) {
    MemorySettingsStore kept;
    {
        CurlHttpClient http;
        ProfileWorld w(&http, base());
        w.device.id = "itest-device-0001";
        w.openMenu();
        ASSERT_TRUE(drive(w, http, [&] { return w.menu().panelMain->activeSelf(); })) << "no tutorial menu";
        EXPECT_EQ(w.profile().readyInit, 1);
        EXPECT_EQ(Data::season, 3);
        EXPECT_EQ(Data::seasonTracks.size(), 15u);
        EXPECT_TRUE(Data::name.empty()) << "no player is read before the tutorial race";

        // The tutorial race named the player and loads the menu again.
        w.settings.setInt("first", 1);
        Data::initialized = false;
        Data::nameTuto = "Racer1";
        Data::genderTuto = "m";
        w.openMenu();
        ASSERT_TRUE(drive(w, http, [&] { return w.profile().readyInit == 3; })) << "chain incomplete";
        EXPECT_EQ(Data::newPlayer, "new");
        EXPECT_EQ(Data::seasonPlayer, 3);
        EXPECT_EQ(Data::cars.size(), 23u);
        EXPECT_GE(Data::cars[0], 1);
        EXPECT_EQ(w.menu().moneyText->text, std::to_string(Data::money));
        if (!Data::noRivals()) {
            EXPECT_EQ(Data::rivalsBoard.size(), 8u);
        }

        w.finishLoads();  // the portraits: showGui saves the tutorial name
        EXPECT_EQ(Data::newPlayer, "ready");
        ASSERT_TRUE(drive(w, http, [&] { return Data::name == "Racer1"; })) << "name not saved";
        EXPECT_EQ(Data::gender, "m");

        // Opponents for the first level, then the race scene.
        Data::level = 0;
        w.profile().ReadNames();
        ASSERT_TRUE(drive(w, http, [&] { return w.world.scenes().activeScene() != "Menu"; }));
        EXPECT_EQ(w.world.scenes().activeScene(), "race" + std::to_string(Data::seasonTracks[0]));
        EXPECT_FALSE(Data::namesR[0].empty());
        EXPECT_EQ(Data::namesR[7], "Racer1");
        kept = MemorySettingsStore(w.settings.values());
    }
    {
        // A new app run on the same device.
        CurlHttpClient http;
        ProfileWorld w(&http, base());
        w.device.id = "itest-device-0001";
        w.settings = kept;
        w.openMenu();
        ASSERT_TRUE(drive(w, http, [&] { return w.profile().readyInit == 3; })) << "chain incomplete";
        EXPECT_EQ(Data::newPlayer, "old");
        EXPECT_EQ(Data::name, "Racer1");
        EXPECT_FALSE(Data::restart);
        EXPECT_EQ(w.menu().moneyText->text, std::to_string(Data::money));
    }
}

}  // namespace
}  // namespace dh::testing

#else

TEST(StartUpAgainstServer, NewDeviceThenReturningPlayer) {
    GTEST_SKIP() << "the game server library (server/http/game_server.h) is not in this tree yet; "
                    "the start-up against the real server runs once it has landed";
}

#endif
