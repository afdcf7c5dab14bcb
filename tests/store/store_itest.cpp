// A loot box bought in the desktop sandbox, against the real game server over loopback HTTP:
// the player confirms in the sandbox dialog and the server's record holds exactly one box more.
#include <gtest/gtest.h>

#include <functional>

#include "content/sandbox_screens/sandbox_screens.h"
#include "engine/ui/button.h"
#include "profile/support/profile_world.h"
#include "services/curl_http_client.h"
#include "services/sandbox_purchases.h"
#include "store/money.h"
#include "store/store_listings.h"
#include "store/store_services.h"
#include "support/scratch_game_server.h"

namespace dh::testing {
namespace {

class StoreAgainstServer : public ::testing::Test {
protected:
    void SetUp() override { money::resetClassFields(); }
    void TearDown() override { money::resetClassFields(); }

    static bool drive(ProfileWorld& w, CurlHttpClient& http, const std::function<bool()>& done) {
        return test::framesUntil(w.world, http, done);
    }
    // The player's boxes as a fresh start reads them from the server.
    int boxesOnServer() {
        CurlHttpClient http;
        ProfileWorld w(&http, server_.url());
        w.device.id = kDevice;
        w.returningDevice();
        w.openMenu();
        EXPECT_TRUE(drive(w, http, [&] { return w.profile().readyInit == 3; }));
        return Data::boxes1;
    }

    static constexpr const char* kDevice = "itest-store-0001";
    test::ScratchGameServer server_{{.tracksFolder = "", .timeOfDayMs = 0}};  // midnight of day 13
};

TEST_F(StoreAgainstServer, ABoxBoughtThroughTheSandboxIsExactlyOneBoxOnTheServer) {
    const int before = boxesOnServer();
    {
        CurlHttpClient http;
        ProfileWorld w(&http, server_.url());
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
