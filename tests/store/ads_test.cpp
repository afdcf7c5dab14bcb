// The rewarded ad of a race scene against the scripted ad service, on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "race/support/race_world.h"
#include "services/log_capture.h"
#include "services/scripted_rewarded_ads.h"
#include "store/ads.h"
#include "store/store_services.h"

namespace dh::testing {
namespace {

// Opens a race scene with an Ads component and its button. The tests then play the ad service's
// part by hand, and time passes only when they run the world.
struct AdsInRace : ::testing::Test {
    ScriptedRewardedAds service;  // outlives the race scene's ad
    RaceWorld r;
    Ads* ads = nullptr;
    GameObject* button = nullptr;

    void SetUp() override {
        r.world.addSystem<StoreServices>(nullptr, &service);
        r.open();
        ads = r.world.createObject("Ads")->addComponent<Ads>();
        button = r.world.createObject("buttonAd", r.race->panelScore);
        // Set before the first frame runs, so the component has its button from the start.
        ads->buttonAd = button;
        r.world.runFrames(1);
    }
    // A finished race whose result has arrived: the return to the menu is open.
    void finishRace() {
        r.startRace();
        r.race->player->position = static_cast<float>(r.race->positions);
        r.cross(r.race->player);
        r.world.runFrames(1);
        r.answer("saveRace", "95000/1200/false");
        r.world.runFor(2.0);
        ASSERT_TRUE(r.race->ready);
    }
    int ads_created() const { return static_cast<int>(service.ads().size()); }
};

TEST_F(AdsInRace, OneAdIsLoadedForTheConfiguredUnitWhenTheRaceStarts) {
    ASSERT_EQ(ads_created(), 1);
    EXPECT_EQ(service.ads()[0]->unit, Config{}.RewardedAdUnitId);
    EXPECT_EQ(service.ads()[0]->loads, 1);
    EXPECT_GE(service.initializations(), 1);
    EXPECT_EQ(ads->count, 0);
}

// The two waits bracket the one-second delay: nothing new at 0.99 s, a new ad at 1.01 s. Every
// attempt creates another ad, so after failure 3 there are four.
TEST_F(AdsInRace, FailedLoadsAreRetriedASecondLaterUpToFourAttempts) {
    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        service.failLoad();
        EXPECT_EQ(ads->count, failure);
        r.world.runFor(0.99);
        EXPECT_EQ(ads_created(), failure) << "not before the second is up";
        r.world.runFor(0.02);
        EXPECT_EQ(ads_created(), failure + 1);
    }
    service.finishLoad();  // the fourth attempt loads
    ads->showAd();
    EXPECT_EQ(service.ads().back()->shows, 1);
}

// Running 1.01 s after a failure lets the next attempt begin, so the following failLoad() has a
// load to fail. After the fourth, ten more seconds bring no fifth ad.
TEST_F(AdsInRace, AFourthFailureEndsTheAttemptsAndTheButtonDoesNothing) {
    for (int failure = 1; failure <= 4; ++failure) {
        service.failLoad();
        r.world.runFor(1.01);
    }
    EXPECT_EQ(ads->count, 4);
    r.world.runFor(10.0);
    EXPECT_EQ(ads_created(), 4);
    ads->showAd();
    for (const auto& ad : service.ads()) EXPECT_EQ(ad->shows, 0);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(AdsInRace, TheButtonShowsOnlyWhileAnAdIsReady) {
    ads->showAd();  // not loaded yet: nothing
    EXPECT_EQ(service.ads()[0]->shows, 0);
    EXPECT_FALSE(button->activeSelf());
    service.finishLoad();
    r.world.runFrames(1);
    EXPECT_TRUE(button->activeSelf());
    ads->showAd();
    // The button follows the ad's state when a frame runs, hence a frame before each check that
    // expects a change.
    r.world.runFrames(1);
    EXPECT_EQ(service.ads()[0]->shows, 1);
    EXPECT_FALSE(button->activeSelf());
    // An ad is used up by its first showing, so this call leaves the count at 1.
    ads->showAd();
    EXPECT_EQ(service.ads()[0]->shows, 1);
}

TEST_F(AdsInRace, TheRewardPaysTheRaceRewardOnceMore) {
    finishRace();
    // Both are read before the ad plays, so the final balance can be checked as the old money plus
    // one more race reward.
    const int reward = r.race->reward;
    const int money = Data::money;
    service.finishLoad();
    ads->showAd();
    ASSERT_TRUE(service.earnReward());
    EXPECT_EQ(r.count("rewardMoney"), 1);
    EXPECT_FALSE(r.race->ready) << "the return to the menu waits for the answer";
    // Started here so that it counts nothing but the line logged for the repeated report.
    LogCapture log;
    service.earnReward();  // reported again
    EXPECT_EQ(r.count("rewardMoney"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    r.answer("rewardMoney", "done");
    EXPECT_EQ(Data::money, money + reward);
    EXPECT_TRUE(r.race->ready);
    // Even after the answer has arrived, a repeated report sends no second request.
    service.earnReward();
    EXPECT_EQ(r.count("rewardMoney"), 1);
}

TEST_F(AdsInRace, NoEventReachesTheGameAfterTheRaceScene) {
    service.finishLoad();
    r.race->loadMenu();  // not ready: nothing
    // loadMenu() refuses while the race isn't ready, so the test leaves the scene directly. That
    // must end the ad: the service's record of it is no longer alive and a reward finds no taker.
    r.world.scenes().loadScene("Menu");
    r.world.runFrames(1);
    EXPECT_FALSE(service.ads()[0]->alive);
    EXPECT_FALSE(service.earnReward());
}

}  // namespace
}  // namespace dh::testing
