/*
 * Splits each ad in two: an Ad object that the caller owns, and a shared Record of its loads and
 * shows that remains after the Ad is destroyed. The service keeps raw pointers to the live Ads,
 * and the test's events act on the last of them. Each Ad removes its own pointer when destroyed,
 * so the service must outlive its ads.
 */
#include "services/scripted_rewarded_ads.h"

#include <algorithm>

namespace dh {

class ScriptedRewardedAds::Ad : public RewardedAd {
public:
    Ad(ScriptedRewardedAds& owner, std::shared_ptr<Record> record) : owner_(owner), record_(std::move(record)) {}
    ~Ad() override {
        record_->alive = false;
        auto& live = owner_.ads_;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    void load(const AdRequest&) override { ++record_->loads; }
    bool isLoaded() const override { return record_->loaded; }
    // Showing uses up the loaded state, so a second show() counts nothing until finishLoad() sets
    // it again.
    void show() override {
        if (!record_->loaded) return;
        ++record_->shows;
        record_->loaded = false;
    }
    Record& record() { return *record_; }

private:
    ScriptedRewardedAds& owner_;
    std::shared_ptr<Record> record_;
};

void ScriptedRewardedAds::initialize(std::function<void()> done) {
    ++initializations_;
    if (done) done();
}

std::unique_ptr<RewardedAd> ScriptedRewardedAds::createAd(const std::string& adUnitId) {
    auto record = std::make_shared<Record>();
    record->unit = adUnitId;
    records_.push_back(record);
    auto ad = std::make_unique<Ad>(*this, record);
    ads_.push_back(ad.get());
    return ad;
}

int ScriptedRewardedAds::totalLoads() const {
    int n = 0;
    for (const auto& r : records_) n += r->loads;
    return n;
}

// Destroying the newest ad makes the one before it the latest: with A and B live, removing B
// leaves A.
ScriptedRewardedAds::Ad* ScriptedRewardedAds::latest() const { return ads_.empty() ? nullptr : ads_.back(); }

bool ScriptedRewardedAds::finishLoad() {
    Ad* ad = latest();
    if (!ad) return false;
    ad->record().loaded = true;
    return true;
}

bool ScriptedRewardedAds::failLoad(const std::string& reason) {
    Ad* ad = latest();
    if (!ad) return false;
    if (ad->onFailedToLoad) ad->onFailedToLoad(reason);
    return true;
}

// Looks at neither loads nor shows, so a test can send a reward at any moment, even twice.
bool ScriptedRewardedAds::earnReward(const AdReward& reward) {
    Ad* ad = latest();
    if (!ad) return false;
    if (ad->onUserEarnedReward) ad->onUserEarnedReward(reward);
    return true;
}

}  // namespace dh
