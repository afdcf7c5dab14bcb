// The store listener against the scripted purchase service and a scripted game server.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menu/main_menu.h"
#include "profile/support/profile_world.h"
#include "services/log_capture.h"
#include "services/scripted_purchases.h"
#include "store/money.h"
#include "store/store_services.h"

namespace dh::testing {
namespace {

// The service is declared before the world, whose StoreServices keeps a pointer to it, and so it
// is destroyed after the world.
struct Store : ::testing::Test {
    ScriptedPurchases service;
    ProfileWorld w;
    LogCapture log;
    money* store = nullptr;

    void SetUp() override {
        // The class keeps static state that would carry over from one test to the next, so it is
        // cleared on both sides of each test.
        money::resetClassFields();
        w.world.addSystem<StoreServices>(&service, nullptr);
        w.startReturningPlayer();
        store = addStore();
    }
    void TearDown() override { money::resetClassFields(); }
    // Stands for a menu scene bringing its own store; the frame lets the new component start.
    money* addStore() {
        money* s = w.world.createObject("money")->addComponent<money>();
        w.world.runFrames(1);
        return s;
    }
    // The added newline ties the match to the end of a log line. "BuyProductID: FAIL." is thus not
    // found in a line that goes on after those words, though a prefix before it is allowed.
    bool logged(const std::string& line) const { return log.joined().find(line + "\n") != std::string::npos; }
};

TEST_F(Store, RegistersTheTenConsumablesInOrderOncePerRun) {
    ASSERT_EQ(service.initializations(), 1);
    std::string ids;
    for (const ProductDefinition& p : service.registered()) {
        ids += p.id + " ";
        EXPECT_EQ(p.type, ProductType::Consumable);
    }
    // The loop puts a space after every id, hence the one at the end.
    EXPECT_EQ(ids, "offer1 offer2 offer3 offer4 money1 money2 money3 money4 box bag ");
    service.ready();
    EXPECT_TRUE(money::IsInitialized());
    addStore();  // the next menu scene's store
    // The second component finds the class already initialized and leaves the service alone.
    EXPECT_EQ(service.initializations(), 1);
}

TEST_F(Store, ABuyBeforeTheServiceIsReadyStartsNothing) {
    store->BuyMoney1();
    EXPECT_TRUE(logged("BuyProductID FAIL. Not initialized."));
    EXPECT_TRUE(service.started().empty());
}

TEST_F(Store, EachProductIsBoughtFromItsButtonAndGrantedOnceBeforeAnyAnswer) {
    service.ready();
    // BuyOffer1 concerns the car currently on offer; this number comes back as the first value in
    // "17,1".
    MainMenu::offer = 17;
    const struct {
        std::function<void(money&)> buy;
        const char* id;
        const char* endpoint;
        std::string values;
    } cases[] = {
        {[](money& m) { m.BuyOffer1(); }, "offer1", "purchaseCar", "17,1"},
        {[](money& m) { m.BuyMoney1(); }, "money1", "purchaseMoney", "1"},
        {[](money& m) { m.BuyMoney2(); }, "money2", "purchaseMoney", "2"},
        {[](money& m) { m.BuyMoney3(); }, "money3", "purchaseMoney", "3"},
        {[](money& m) { m.BuyMoney4(); }, "money4", "purchaseMoney", "4"},
        {[](money& m) { m.BuyBox(); }, "box", "purchaseBox", "1"},
        {[](money& m) { m.BuyBag(); }, "bag", "purchaseBag", "1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        c.buy(*store);
        ASSERT_EQ(service.started().back(), c.id);
        // Four of the rows share purchaseMoney, so the check is for one request more than before,
        // not for a fixed total.
        const int before = w.count(c.endpoint);
        // Each completion gets its own transaction id, t1 to t7; a repeated id would count as the
        // same payment and grant nothing.
        EXPECT_EQ(service.complete(c.id, "t" + std::to_string(++n)), PurchaseProcessingResult::Complete);
        EXPECT_EQ(w.count(c.endpoint), before + 1) << "sent at once, before any answer";
        EXPECT_EQ(w.lastUrl(c.endpoint), std::string(kBase) + "/" + c.endpoint + "?text=" + Data::user + "," + c.values);
    }
    EXPECT_EQ(service.started().size(), 7u);
}

TEST_F(Store, TheGrantArrivesThroughTheProfile) {
    service.ready();
    store->BuyMoney2();
    service.complete("money2", "t1");
    // Completing the payment only sends the request. The balance changes when the server's answer
    // is delivered here.
    w.answer("purchaseMoney", "20000");
    EXPECT_EQ(Data::money, 20000);
    EXPECT_EQ(w.menu().moneyText ? w.menu().moneyText->text : "20000", "20000");
    const int boxes = Data::boxes1;
    store->BuyBox();
    service.complete("box", "t2");
    w.answer("purchaseBox", "done");
    EXPECT_EQ(Data::boxes1, boxes + 1);
}

// The ids fail for different reasons: "offer3" is registered but has no grant, "Money1" differs
// from a real id in case, and "gold" isn't registered. Complete is returned all the same, so the
// payment doesn't stay pending.
TEST_F(Store, UnknownIdsAreLoggedAndStillFinished) {
    service.ready();
    for (const char* id : {"offer3", "Money1", "gold"}) {
        EXPECT_EQ(service.complete(id, std::string("x-") + id), PurchaseProcessingResult::Complete) << id;
        EXPECT_TRUE(logged(std::string("ProcessPurchase: FAIL. Unrecognized product: '") + id + "'")) << id;
    }
    for (const char* endpoint : {"purchaseMoney", "purchaseCar", "purchaseBox", "purchaseBag"})
        EXPECT_EQ(w.count(endpoint), 0) << endpoint;
}

// A payment is recognised by its transaction id, not its product: "t-bag" twice gives one request,
// and "t-bag-2" for the same product gives a second.
TEST_F(Store, ASecondCompletionOfOnePaymentGrantsNothing) {
    service.ready();
    store->BuyBag();
    service.complete("bag", "t-bag");
    // Leaves just the repeated completion's own line to be counted below.
    log.clear();
    EXPECT_EQ(service.complete("bag", "t-bag"), PurchaseProcessingResult::Complete);
    EXPECT_EQ(w.count("purchaseBag"), 1);
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    service.complete("bag", "t-bag-2");  // a new payment is granted
    EXPECT_EQ(w.count("purchaseBag"), 2);
}

TEST_F(Store, FailuresAreLoggedWithTheirReasonAndChangeNothing) {
    service.ready();
    store->BuyMoney3();
    service.fail("money3", PurchaseFailureReason::UserCancelled);
    // The message carries the id from the store listing, "store.money3", not the short id used in
    // the calls.
    EXPECT_TRUE(logged("OnPurchaseFailed: FAIL. Product: 'store.money3', PurchaseFailureReason: UserCancelled"));
    service.fail("box", PurchaseFailureReason::PaymentDeclined);
    EXPECT_TRUE(logged("OnPurchaseFailed: FAIL. Product: 'store.box', PurchaseFailureReason: PaymentDeclined"));
    EXPECT_EQ(w.count("purchase"), 0);

    service.setAvailable("bag", false);
    store->BuyBag();
    EXPECT_TRUE(logged("BuyProductID: FAIL."));
    // The one start is BuyMoney3 from above; an unavailable product never reaches the service.
    EXPECT_EQ(service.started().size(), 1u);
}

// Initializing once per run applies to success alone. After a failure the class stays
// uninitialized, so the next store makes attempt number 2.
TEST_F(Store, AFailedInitialisationIsLoggedAndTriedAgainByTheNextStore) {
    service.failInitialize(InitializationFailureReason::NoProductsAvailable);
    EXPECT_TRUE(logged("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
    EXPECT_FALSE(money::IsInitialized());
    addStore();
    EXPECT_EQ(service.initializations(), 2);
}

TEST_F(Store, PaymentsCompletedAfterTheMenuSceneAreStillGranted) {
    service.ready();
    store->BuyMoney4();
    // Replaces the scene that held the store, so from here on the test talks to the service and
    // not to the component. The grant must not depend on that component still being there.
    w.world.scenes().loadScene("race3");
    w.world.runFrames(1);
    EXPECT_EQ(service.complete("money4", "t-late"), PurchaseProcessingResult::Complete);
    EXPECT_EQ(w.count("purchaseMoney"), 1);
}

}  // namespace
}  // namespace dh::testing
