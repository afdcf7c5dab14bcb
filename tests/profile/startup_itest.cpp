// The start-up chain against the real game server over loopback HTTP: a new device (tutorial
// menu, then the first full start with the tutorial name), and the same player in a new app run.
// The client waits on its sockets between frames (that is the network); the game's waits run on
// the virtual clock, which only advances frame by frame meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "profile/support/profile_world.h"
#include "services/curl_http_client.h"
#include "support/scratch_game_server.h"

namespace dh::testing {
namespace {

class StartUpAgainstServer : public ::testing::Test {
protected:
    static bool drive(ProfileWorld& w, CurlHttpClient& http, const std::function<bool()>& done) {
        return test::framesUntil(w.world, http, done);
    }
    test::ScratchGameServer server_{{.tracksFolder = "", .timeOfDayMs = 0}};  // midnight of day 13
};

TEST_F(StartUpAgainstServer, NewDeviceThenReturningPlayer) {
    MemorySettingsStore kept;
    {
        CurlHttpClient http;
        ProfileWorld w(&http, server_.url());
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
        ProfileWorld w(&http, server_.url());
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
