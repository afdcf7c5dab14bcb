// The rewarded advertisement of a race scene: one ad loaded when the scene starts (a failed load
// is tried again 1 s later, up to four attempts in all), shown by the result page's ad button,
// and its reward handed to the race controller once.
//
// Scene bindings (content/race_scene): `buttonAd`, the ad button, shown only while an ad is
// ready to be watched. Services: StoreServices (the ads) and GameServices (RewardedAdUnitId).
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "services/rewarded_ads.h"

namespace dh {

class GameObject;

class Ads : public Component {
public:
    static constexpr int kRetries = 3;  // loads after the first failure

    std::unique_ptr<RewardedAd> rewardedAd;  // the ad being loaded or ready
    int count = 0;                           // failed loads so far in this race scene
    GameObject* buttonAd = nullptr;          // scene: the ad button of the result page

    void awake() override;
    void start() override;  // count 0, the service, the first load
    void update() override;
    void onDestroy() override;

    void InitializeAds();
    void HandleRewardedAdFailedToLoad(const std::string& reason);
    void HandleUserEarnedReward(const AdReward& reward);
    void showAd();  // the ad button

    bool rewarded() const { return rewarded_; }

private:
    bool rewarded_ = false;  // the race's reward has been handed over
    bool shown_ = false;
};

}  // namespace dh
