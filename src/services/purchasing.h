// The platform's in-app purchases of consumable products. The game registers its products with a
// listener; the service reports initialisation, and later each completed or failed payment, to
// that listener on the main thread. A completed payment stays open with the service until the
// listener answers Complete for it (or confirms it later).
#pragma once

#include <string>
#include <vector>

namespace dh {

enum class ProductType { Consumable };

struct ProductDefinition {
    std::string id;               // the game's id ("money1")
    std::string storeSpecificId;  // the store's id; the game's id when the store has none of its own
    ProductType type = ProductType::Consumable;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = false;
    std::string title;      // store listing, as the player reads it
    std::string priceText;  // in the player's currency, formatted by the store
};

struct PurchaseEvent {
    Product product;
    std::string transactionId;  // one per payment
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* reasonName(InitializationFailureReason reason);
const char* reasonName(PurchaseFailureReason reason);

// Handed to the listener once the service is ready.
class StoreController {
public:
    virtual ~StoreController() = default;
    // nullptr for an id that was not registered.
    virtual const Product* product(const std::string& id) const = 0;
    virtual void initiatePurchase(const std::string& id) = 0;
    // Finishes a payment the listener left Pending.
    virtual void confirmPendingPurchase(const std::string& transactionId) = 0;
};

// Platform extras (restore, receipts); the game keeps it and asks nothing of it.
class StoreExtensions {
public:
    virtual ~StoreExtensions() = default;
};

class PurchaseListener {
public:
    virtual ~PurchaseListener() = default;
    virtual void OnInitialized(StoreController* controller, StoreExtensions* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // The listener must outlive the service; it is called for the rest of the run.
    virtual void initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) = 0;
};

}  // namespace dh
