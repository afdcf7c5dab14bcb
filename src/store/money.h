// The in-app store: registers the ten consumable products with the purchase service, starts a
// purchase from a store button, and has each completed payment granted by the game server through
// the profile (sent once, not awaited). Every payment is finished with the service at once.
//
// Class-wide: the service's controller and the listener the service calls for the rest of the run,
// so a later menu scene neither registers again nor loses a payment that completes between scenes.
// Lines go to the developer log only; the player sees nothing of a failure.
#pragma once

#include <set>
#include <string>

#include "engine/component.h"
#include "services/purchasing.h"

namespace dh {

class GameObject;

class money : public Component {
public:
    // Class-wide.
    static StoreController* m_StoreController;         // set when the service is ready
    static StoreExtensions* m_StoreExtensionProvider;  // set with it
    static const std::string productOffer1, productOffer2, productOffer3, productOffer4;
    static const std::string productMoney1, productMoney2, productMoney3, productMoney4;
    static const std::string productBox, productBag;

    GameObject* panelStore = nullptr;  // scene: the coin store pop-up

    void start() override;  // registers once per run
    void InitializePurchasing();

    // Store buttons.
    void BuyOffer1();
    void BuyMoney1();
    void BuyMoney2();
    void BuyMoney3();
    void BuyMoney4();
    void BuyBox();
    void BuyBag();
    void BuyProductID(const std::string& productId);
    // The coin store pop-up, opened from the coin counter.
    void buttonOpenStore();
    void buttonCloseStore();

    // The purchase service's listener operations.
    static void OnInitialized(StoreController* controller, StoreExtensions* extensions);
    static void OnInitializeFailed(InitializationFailureReason reason);
    static PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& args);
    static void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason);

    static bool IsInitialized() { return m_StoreController && m_StoreExtensionProvider; }
    // Tests: forget the controller and the payments seen (a fresh run).
    static void resetClassFields();

private:
    static PurchaseListener& listener();
    static std::set<std::string> granted_;  // transactions already granted this run
};

}  // namespace dh
