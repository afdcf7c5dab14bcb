/*
 * Carries one rewarded ad from load to reward. start() creates and loads it, a failed load
 * schedules InitializeAds() again by name, and showAd() uses it once. Two flags guard the end:
 * shown_ stops further loads and shows, and rewarded_ stops a second reward.
 */
#include "store/ads.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "profile/game_services.h"
#include "race/admin_race.h"
#include "services/log.h"
#include "services/rewarded_ads.h"
#include "store/store_services.h"

namespace dh {

namespace {

RewardedAds* service(World& world) {
    StoreServices* s = StoreServices::of(world);
    return s ? s->ads() : nullptr;
}

}  // namespace

// A retry finds the method through this name, so it must match the string given to invoke().
void Ads::awake() { bindCall("InitializeAds", [this] { InitializeAds(); }); }

void Ads::start() {
    count = 0;
    if (RewardedAds* ads = service(world())) ads->initialize([] {});
    InitializeAds();
}

void Ads::update() {
    // The button is there only while pressing it would show an ad.
    const bool ready = rewardedAd && rewardedAd->isLoaded() && !shown_;
    if (buttonAd && buttonAd->activeSelf() != ready) buttonAd->setActive(ready);
}

void Ads::onDestroy() { rewardedAd.reset(); }  // no event of this scene's ad comes after it

void Ads::InitializeAds() {
    RewardedAds* ads = service(world());
    if (!ads || shown_) return;
    ads->initialize([] {});
    const GameServices* services = GameServices::of(world());
    rewardedAd = ads->createAd(services ? services->config().RewardedAdUnitId : std::string());
    // The handlers are set before load(), so a failure reported at once is not lost. They capture
    // this component, so the ad must not outlive it.
    rewardedAd->onFailedToLoad = [this](const std::string& reason) { HandleRewardedAdFailedToLoad(reason); };
    rewardedAd->onUserEarnedReward = [this](const AdReward& reward) { HandleUserEarnedReward(reward); };
    rewardedAd->load(AdRequest{});
}

void Ads::HandleRewardedAdFailedToLoad(const std::string&) {
    ++count;
    // The retry is not made here because this runs inside a callback of the ad that
    // InitializeAds() replaces. Failures 1, 2 and 3 schedule one; the fourth does not.
    if (count <= kRetries) invoke("InitializeAds", 1.0);
}

void Ads::HandleUserEarnedReward(const AdReward&) {
    if (rewarded_) {
        log::info("Ads: a second reward for this race ignored");
        return;
    }
    adminRace* race = adminRace::admin;
    if (!race) {
        log::info("Ads: reward without a race ignored");
        return;
    }
    // Set after the race check, so a reward that finds no race does not use up the one allowed.
    rewarded_ = true;
    race->adReward();
}

void Ads::showAd() {
    if (!rewardedAd || !rewardedAd->isLoaded() || shown_) return;
    // Set before show(), so an event raised inside it already finds the ad marked as used.
    shown_ = true;
    rewardedAd->show();
}

}  // namespace dh
