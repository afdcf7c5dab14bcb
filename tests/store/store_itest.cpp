// A loot box bought in the desktop sandbox, against the real game server over loopback HTTP:
// the player confirms in the sandbox dialog and the server's record holds exactly one box more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "content/sandbox_screens/sandbox_screens.h"
#include "engine/ui/button.h"
#include "profile/support/profile_world.h"
#include "server/http/game_server.h"
#include "services/curl_http_client.h"
#include "services/sandbox_purchases.h"
#include "store/money.h"
#include "store/store_listings.h"
#include "store/store_services.h"

namespace dh::testing {
namespace {

class StoreAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dh-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::create_directories(folder_ + "/tracks");
        server::GameServerConfig config;
        config.port = 0;
        config.database = "sqlite:" + folder_ + "/server.sqlite";
        config.tracksFolder = folder_ + "/tracks";
        config.http.workerThreads = 2;
        const auto& season = config.game.season;
        now_ = season.firstStartMs + 2 * season.lengthMs + 13 * std::int64_t{86'400'000};
        config.clock = [this] { return now_.load(); };
        port_ = server_.start(config);
        money::resetClassFields();
    }
    void TearDown() override {
        money::resetClassFields();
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
    // The player's boxes as a fresh start reads them from the server.
    int boxesOnServer() {
        CurlHttpClient http;
        ProfileWorld w(&http, base());
        w.device.id = kDevice;
        w.returningDevice();
        w.openMenu();
        EXPECT_TRUE(drive(w, http, [&] { return w.profile().readyInit == 3; }));
        return Data::boxes1;
    }

    static constexpr const char* kDevice = "itest-store-0001";
    std::string folder_;
    std::atomic<std::int64_t> now_{0};
    server::GameServer server_;
    int port_ = 0;
};

TEST_F(StoreAgainstServer, ABoxBoughtThroughTheSandboxIsExactlyOneBoxOnTheServer) {
    const int before = boxesOnServer();
    {
        CurlHttpClient http;
        ProfileWorld w(&http, base());
        w.device.id = kDevice;
        w.returningDevice();
        auto* screens = w.world.addSystem<SandboxScreens>(w.world);
        SandboxPurchases purchases(*screens, storeListings());
        w.world.addSystem<StoreServices>(&purchases, nullptr);
        w.openMenu();
        ASSERT_TRUE(drive(w, http, [&] { return w.profile().readyInit == 3; }));
        auto* store = w.world.createObject("money")->addComponent<money>();
        ASSERT_TRUE(drive(w, http, [] { return money::IsInitialized(); }));

        store->BuyBox();
        ASSERT_TRUE(drive(w, http, [&] { return w.world.find("buttonBuy") != nullptr; })) << "no sandbox dialog";
        EXPECT_EQ(w.world.find("textPrice")->getComponent<Text>()->text, "$1.49");
        Button* buy = w.world.find("buttonBuy")->getComponent<Button>();
        buy->click();
        buy->click();  // a second tap on the closing dialog buys nothing more
        ASSERT_TRUE(drive(w, http, [&] { return Data::boxes1 == before + 1; })) << "no box granted";
        w.world.runFor(1.0);
        drive(w, http, [&] { return http.inFlight() == 0; });
        EXPECT_EQ(Data::boxes1, before + 1);
        EXPECT_EQ(w.world.find("buttonBuy"), nullptr) << "the dialog closed";
    }
    EXPECT_EQ(boxesOnServer(), before + 1);
}

}  // namespace
}  // namespace dh::testing
