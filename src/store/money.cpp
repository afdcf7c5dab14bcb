/*
 * Registers the products, asks the service to start purchases and turns each reported payment into
 * a call on the profile. start() registers through StoreServices, and the service answers later
 * through the static listener. OnInitialized then stores the two pointers that IsInitialized()
 * tests, and until that happens a Buy method only writes a log line. BuyProductID grants nothing
 * itself: the goods come from ProcessPurchase, when the service reports the payment. The pointers
 * and the set of seen transactions are static, so each money component shares them.
 */
#include "store/money.h"

#include <vector>

#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "services/log.h"
#include "store/store_services.h"

namespace dh {

StoreController* money::m_StoreController = nullptr;
StoreExtensions* money::m_StoreExtensionProvider = nullptr;
const std::string money::productOffer1 = "offer1";
const std::string money::productOffer2 = "offer2";
const std::string money::productOffer3 = "offer3";
const std::string money::productOffer4 = "offer4";
const std::string money::productMoney1 = "money1";
const std::string money::productMoney2 = "money2";
const std::string money::productMoney3 = "money3";
const std::string money::productMoney4 = "money4";
const std::string money::productBox = "box";
const std::string money::productBag = "bag";
std::set<std::string> money::granted_;

namespace {

// Forwards to the class-wide operations: it holds nothing of a scene, so it may outlive them all.
class StoreListener : public PurchaseListener {
public:
    void OnInitialized(StoreController* c, StoreExtensions* e) override { money::OnInitialized(c, e); }
    void OnInitializeFailed(InitializationFailureReason r) override { money::OnInitializeFailed(r); }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& p) override { return money::ProcessPurchase(p); }
    void OnPurchaseFailed(const Product& p, PurchaseFailureReason r) override { money::OnPurchaseFailed(p, r); }
};

}  // namespace

// Built on the first call and the same object from then on, so the reference given to the service
// stays valid after the component that registered it is gone.
PurchaseListener& money::listener() {
    static StoreListener one;
    return one;
}

void money::resetClassFields() {
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
    // Without this, a transaction id used by one test would count as already granted in the next.
    granted_.clear();
}

void money::start() {
    if (!m_StoreController) InitializePurchasing();
}

// Returns quietly when there is no purchase service. The controller then stays null, so the
// start() of a later component tries again.
void money::InitializePurchasing() {
    if (IsInitialized()) return;
    StoreServices* services = StoreServices::of(world());
    if (!services || !services->purchases()) return;
    std::vector<ProductDefinition> products;
    // The list holds pointers because an initializer list of strings would copy each one.
    for (const std::string* id : {&productOffer1, &productOffer2, &productOffer3, &productOffer4, &productMoney1,
                                  &productMoney2, &productMoney3, &productMoney4, &productBox, &productBag})
        products.push_back(ProductDefinition{*id, "", ProductType::Consumable});
    // The outcome arrives through the listener; IsInitialized() stays false until OnInitialized
    // has run.
    services->purchases()->initialize(products, listener());
}

void money::BuyOffer1() { BuyProductID(productOffer1); }
void money::BuyMoney1() { BuyProductID(productMoney1); }
void money::BuyMoney2() { BuyProductID(productMoney2); }
void money::BuyMoney3() { BuyProductID(productMoney3); }
void money::BuyMoney4() { BuyProductID(productMoney4); }
void money::BuyBox() { BuyProductID(productBox); }
void money::BuyBag() { BuyProductID(productBag); }

void money::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        log::info("BuyProductID FAIL. Not initialized.");
        return;
    }
    // The lookup may give null, so the pointer is tested before availableToPurchase is read
    // through it.
    const Product* product = m_StoreController->product(productId);
    if (product && product->availableToPurchase) {
        m_StoreController->initiatePurchase(productId);
    } else {
        log::info("BuyProductID: FAIL.");
    }
}

void money::buttonOpenStore() {
    if (scene::isActive(panelStore)) return;
    if (MainMenu::mainMenu) MainMenu::mainMenu->click();
    // Made active before the scaling starts, since an inactive panel would not show it.
    scene::setActive(panelStore, true);
    scene::scalePopUp(panelStore, true);
}

void money::buttonCloseStore() {
    if (!scene::isActive(panelStore)) return;
    if (MainMenu::mainMenu) MainMenu::mainMenu->click();
    // The panel has to stay active while it shrinks, so the callback switches it off. Until then
    // buttonOpenStore() finds it active and does nothing.
    scene::scalePopUp(panelStore, false, scene::kPanelSeconds, [this] { scene::setActive(panelStore, false); });
}

void money::OnInitialized(StoreController* controller, StoreExtensions* extensions) {
    m_StoreController = controller;
    m_StoreExtensionProvider = extensions;
}

void money::OnInitializeFailed(InitializationFailureReason reason) {
    log::info(std::string("OnInitializeFailed InitializationFailureReason:") + reasonName(reason));
}

// Grants one payment. A first report of "money3" with id "t1" inserts "t1" and reaches
// purchaseMoney(3); a second report with "t1" fails to insert and returns early. An empty id skips
// that test, because payments without an id would otherwise all share one key and only the first
// would be granted.
PurchaseProcessingResult money::ProcessPurchase(const PurchaseEvent& args) {
    const std::string& id = args.product.definition.id;
    // A payment the service reports again is finished again, never granted again.
    if (!args.transactionId.empty() && !granted_.insert(args.transactionId).second) {
        log::info("ProcessPurchase: already granted: '" + args.transactionId + "'");
        return PurchaseProcessingResult::Complete;
    }
    Data* data = Data::data;
    // This list and the chain below must change together. The chain's last else stands for the
    // bag, so a product added only here would be granted as a bag, and one added only there would
    // never be reached.
    const bool known = id == productOffer1 || id == productMoney1 || id == productMoney2 || id == productMoney3 ||
                       id == productMoney4 || id == productBox || id == productBag;
    if (!known) {
        log::info("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    } else if (!data) {
        log::info("ProcessPurchase: FAIL. No profile for: '" + id + "'");
    } else {
        if (id == productOffer1) data->purchaseCars(MainMenu::offer, 1);
        else if (id == productMoney1) data->purchaseMoney(1);
        else if (id == productMoney2) data->purchaseMoney(2);
        else if (id == productMoney3) data->purchaseMoney(3);
        else if (id == productMoney4) data->purchaseMoney(4);
        else if (id == productBox) data->purchaseBox();
        else data->purchaseBag();
    }
    return PurchaseProcessingResult::Complete;
}

void money::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    log::info("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
              "', PurchaseFailureReason: " + reasonName(reason));
}

}  // namespace dh
