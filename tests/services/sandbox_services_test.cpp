// The desktop sandboxes of the purchase and ad services over a host whose screens the test answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/sandbox_host.h"
#include "services/sandbox_purchases.h"
#include "services/sandbox_rewarded_ads.h"

namespace dh {
namespace {

// Keeps every callback it is given instead of running it, so a test decides when time passes and
// how each dialog or ad screen ends. Screens stay in their lists after being answered, so an index
// counts all those opened so far.
struct Host : SandboxHost {
    std::vector<std::function<void()>> calls;
    std::vector<std::function<void(bool)>> dialogs, adScreens;
    std::string shownTitle, shownPrice;
    double adSeconds = 0.0;

    // The delay is ignored: nothing runs until settle() is called, however short the time asked
    // for.
    void later(double, std::function<void()> fn) override { calls.push_back(std::move(fn)); }
    void confirmPurchase(const Product& p, std::function<void(bool)> done) override {
        shownTitle = p.title;
        shownPrice = p.priceText;
        dialogs.push_back(std::move(done));
    }
    void showAd(double seconds, std::function<void(bool)> done) override {
        adSeconds = seconds;
        adScreens.push_back(std::move(done));
    }
    // Runs the later calls made so far and those they make.
    void settle() {
        while (!calls.empty()) {
            // A callback may call later() and so grow `calls`, which would upset a loop over that
            // same vector. Each round therefore runs a batch that was moved out, and the outer
            // loop repeats until a round adds nothing.
            auto now = std::move(calls);
            calls.clear();
            for (auto& c : now) c();
        }
    }
};

// Writes each outcome as a line of text, so a test can compare the whole sequence at once.
// `answer` decides whether a payment is completed at once or left pending.
struct Listener : PurchaseListener {
    // Stays null until the store reports that it is ready, which the fixture uses to show that
    // initialize() does not call back directly.
    StoreController* controller = nullptr;
    std::vector<std::string> events;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void OnInitialized(StoreController* c, StoreExtensions*) override { controller = c; }
    void OnInitializeFailed(InitializationFailureReason r) override { events.push_back(std::string("init ") + reasonName(r)); }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& e) override {
        events.push_back("bought " + e.product.definition.id + " " + e.transactionId);
        return answer;
    }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override {
        events.push_back("failed " + p.definition.id + " " + reasonName(r));
    }
};

struct Purchases : ::testing::Test {
    Host host;
    Listener listener;
    // Only "box" has a listing. The fixture also asks for "offer2", which is then known to the
    // store but cannot be bought.
    SandboxPurchases store{host, {Product{{"box", "box", ProductType::Consumable}, true, "Loot box", "$1.49"}}};
    void SetUp() override {
        store.initialize({{"box", "", ProductType::Consumable}, {"offer2", "", ProductType::Consumable}}, listener);
        EXPECT_EQ(listener.controller, nullptr) << "ready a moment later, not at once";
        host.settle();
        ASSERT_NE(listener.controller, nullptr);
    }
};

TEST_F(Purchases, BuyInTheDialogCompletesOnePaymentAndCancelReportsIt) {
    const Product* box = listener.controller->product("box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->availableToPurchase);
    EXPECT_FALSE(listener.controller->product("offer2")->availableToPurchase) << "no listing";
    EXPECT_EQ(listener.controller->product("nothing"), nullptr);

    listener.controller->initiatePurchase("box");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.shownTitle, "Loot box");
    EXPECT_EQ(host.shownPrice, "$1.49");
    // This call opens no second dialog and fails with ExistingPurchasePending. That is why the
    // purchase after it finds its dialog at index 1.
    listener.controller->initiatePurchase("box");  // while the dialog is open
    host.settle();
    // Accepting leads to "bought box sandbox-1". The listener answers Complete, so nothing is left
    // pending and the next purchase can open its dialog.
    host.dialogs[0](true);
    host.settle();
    listener.controller->initiatePurchase("box");
    host.dialogs[1](false);
    host.settle();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"failed box ExistingPurchasePending", "bought box sandbox-1",
                                                         "failed box UserCancelled"}));
    EXPECT_TRUE(store.pendingTransactions().empty());
}

TEST_F(Purchases, APaymentLeftPendingStaysOpenUntilConfirmed) {
    // With this answer the transaction stays listed after the payment, until it is confirmed by
    // its id.
    listener.answer = PurchaseProcessingResult::Pending;
    listener.controller->initiatePurchase("box");
    host.dialogs[0](true);
    host.settle();
    ASSERT_EQ(store.pendingTransactions(), std::vector<std::string>{"sandbox-1"});
    listener.controller->confirmPendingPurchase("sandbox-1");
    EXPECT_TRUE(store.pendingTransactions().empty());
}

TEST(SandboxAds, AnAdWatchedToItsEndEarnsOnceAndOneClosedEarlyNothing) {
    Host host;
    SandboxRewardedAds service(host);
    int rewards = 0, failures = 0;
    // Both passes share one host, so the list of ad screens grows to 1 and then 2. The second
    // show() in a pass must not add to it.
    for (bool watched : {true, false}) {
        auto ad = service.createAd("sandbox-rewarded");
        ad->onUserEarnedReward = [&](const AdReward& r) { rewards += r.amount; };
        ad->onFailedToLoad = [&](const std::string&) { ++failures; };
        ad->load(AdRequest{});
        // Loading finishes through a later call, so the ad is not ready until the host settles.
        EXPECT_FALSE(ad->isLoaded());
        host.settle();
        ASSERT_TRUE(ad->isLoaded());
        ad->show();
        ad->show();  // one ad is shown once
        ASSERT_EQ(host.adScreens.size(), watched ? 1u : 2u);
        EXPECT_DOUBLE_EQ(host.adSeconds, SandboxRewardedAds::kAdSeconds);
        // Showing uses the ad up at once, even before its screen is closed.
        EXPECT_FALSE(ad->isLoaded());
        host.adScreens.back()(watched);
        host.settle();
    }
    // Only the pass watched to the end pays, and its reward amounts to 1.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 0);

    auto ad = service.createAd("");  // no ad unit: the load fails
    ad->onFailedToLoad = [&](const std::string&) { ++failures; };
    ad->load(AdRequest{});
    host.settle();
    EXPECT_EQ(failures, 1);

    auto gone = service.createAd("sandbox-rewarded");
    gone->onUserEarnedReward = [&](const AdReward&) { ++rewards; };
    gone->load(AdRequest{});
    host.settle();
    gone->show();
    // The host still holds the screen's callback after the ad is destroyed. Running it with true
    // must neither touch the dead ad nor pay out, so `rewards` stays at 1.
    gone.reset();  // the race scene ended with the ad on screen
    host.adScreens.back()(true);
    host.settle();
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace dh
