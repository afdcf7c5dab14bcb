// The platform's rewarded advertisements: one ad at a time is created for an ad unit, loaded,
// asked whether it is ready and shown. Its two events arrive later on the main thread, never from
// inside the call that caused them, and never after the ad object is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace dh {

struct AdReward {
    std::string type;  // what the ad unit pays, as the service names it
    int amount = 0;
};

// What a load asks for; the game only ever sends the default request.
struct AdRequest {};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    // Events; set before load().
    std::function<void(const std::string& reason)> onFailedToLoad;
    std::function<void(const AdReward& reward)> onUserEarnedReward;

    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows a loaded ad (an ad is shown once); does nothing otherwise.
    virtual void show() = 0;
};

class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    // `done` runs once the service is ready (at once when it already is).
    virtual void initialize(std::function<void()> done) = 0;
    virtual std::unique_ptr<RewardedAd> createAd(const std::string& adUnitId) = 0;
};

}  // namespace dh
