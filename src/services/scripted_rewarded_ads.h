// Test rewarded-ad service: remembers every ad created and its loads and shows; the test ends
// each load and earns rewards on the ad it names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/rewarded_ads.h"

namespace dh {

class ScriptedRewardedAds : public RewardedAds {
public:
    struct Record {
        std::string unit;
        int loads = 0;
        int shows = 0;
        bool loaded = false;
        bool alive = true;  // the game still holds the ad
    };

    void initialize(std::function<void()> done) override;
    std::unique_ptr<RewardedAd> createAd(const std::string& adUnitId) override;

    int initializations() const { return initializations_; }
    const std::vector<std::shared_ptr<Record>>& ads() const { return records_; }
    int totalLoads() const;
    // Events on the latest ad still held (false when there is none).
    bool finishLoad();
    bool failLoad(const std::string& reason = "no fill");
    bool earnReward(const AdReward& reward = {"coins", 1});

private:
    class Ad;
    Ad* latest() const;
    int initializations_ = 0;
    std::vector<std::shared_ptr<Record>> records_;
    std::vector<Ad*> ads_;  // live ads, creation order
};

}  // namespace dh
