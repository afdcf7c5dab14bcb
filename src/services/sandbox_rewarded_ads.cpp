/*
 * Simulates rewarded ads with timers and the host's ad screen. Each ad moves from idle through
 * loading and loaded to shown, and load() and show() act only in the state that fits. Delayed
 * steps hold a weak pointer to alive_, so they do nothing once the ad is destroyed.
 */
#include "services/sandbox_rewarded_ads.h"

#include "services/sandbox_host.h"

namespace dh {

namespace {

class SandboxAd : public RewardedAd {
public:
    SandboxAd(SandboxHost& host, std::string unit) : host_(host), unit_(std::move(unit)) {}
    ~SandboxAd() override { *alive_ = false; }

    void load(const AdRequest&) override {
        if (state_ != State::idle) return;
        state_ = State::loading;
        std::weak_ptr<bool> alive = alive_;
        host_.later(SandboxRewardedAds::kLoadSeconds, [this, alive] {
            if (alive.expired()) return;
            if (unit_.empty()) {
                // Back to idle before the event, so the handler may call load() again at once.
                state_ = State::idle;
                if (onFailedToLoad) onFailedToLoad("no ad unit");
                return;
            }
            state_ = State::loaded;
        });
    }
    bool isLoaded() const override { return state_ == State::loaded; }
    void show() override {
        if (state_ != State::loaded) return;
        // There is no way back from shown: another ad needs a new object from createAd().
        state_ = State::shown;
        std::weak_ptr<bool> alive = alive_;
        host_.showAd(SandboxRewardedAds::kAdSeconds, [this, alive](bool watched) {
            // An ad closed early earns nothing and raises no event.
            if (alive.expired() || !watched) return;
            // The reward event follows the close, a frame later, as on a phone.
            host_.later(0.0, [this, alive] {
                if (!alive.expired() && onUserEarnedReward) onUserEarnedReward(AdReward{"coins", 1});
            });
        });
    }

private:
    enum class State { idle, loading, loaded, shown };
    SandboxHost& host_;
    std::string unit_;
    State state_ = State::idle;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

void SandboxRewardedAds::initialize(std::function<void()> done) {
    // Deferred even with a zero delay, so done runs after initialize() has returned.
    if (done) host_.later(0.0, std::move(done));
}

std::unique_ptr<RewardedAd> SandboxRewardedAds::createAd(const std::string& adUnitId) {
    return std::make_unique<SandboxAd>(host_, adUnitId);
}

}  // namespace dh
