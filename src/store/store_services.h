// The platform's purchase and rewarded-ad services, as the world's store components reach them
// (added by the app or a test). Either may be missing: the store or the ad then does nothing.
#pragma once

#include "engine/engine_system.h"

namespace dh {

class World;
class PurchaseService;
class RewardedAds;

class StoreServices : public EngineSystem {
public:
    StoreServices(PurchaseService* purchases, RewardedAds* ads) : purchases_(purchases), ads_(ads) {}

    PurchaseService* purchases() const { return purchases_; }
    RewardedAds* ads() const { return ads_; }

    static StoreServices* of(World& world);

private:
    PurchaseService* purchases_;
    RewardedAds* ads_;
};

}  // namespace dh
