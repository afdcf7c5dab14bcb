// The rewarded-ad service on the desktop: an ad loads in a moment and, shown, is the game's own
// short full-screen ad with a countdown and a close button. Watching it to the end and closing it
// earns the reward; closing it early earns nothing.
#pragma once

#include <memory>
#include <string>

#include "services/rewarded_ads.h"

namespace dh {

class SandboxHost;

class SandboxRewardedAds : public RewardedAds {
public:
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kAdSeconds = 5.0;

    explicit SandboxRewardedAds(SandboxHost& host) : host_(host) {}

    void initialize(std::function<void()> done) override;
    std::unique_ptr<RewardedAd> createAd(const std::string& adUnitId) override;

private:
    SandboxHost& host_;
};

}  // namespace dh
