// Test purchase service: remembers what was registered and started; the test decides when the
// service is ready and how each payment ends, and reads what the listener answered.
#pragma once

#include <string>
#include <vector>

#include "services/purchasing.h"

namespace dh {

class ScriptedPurchases : public PurchaseService, public StoreController, public StoreExtensions {
public:
    void initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) override;

    // ---- The test's side ----
    int initializations() const { return initializations_; }
    const std::vector<ProductDefinition>& registered() const { return registered_; }
    const std::vector<std::string>& started() const { return started_; }     // initiatePurchase ids
    const std::vector<std::string>& confirmed() const { return confirmed_; }  // confirmPendingPurchase
    void setAvailable(const std::string& id, bool available);
    // The service is ready, or gave up.
    void ready();
    void failInitialize(InitializationFailureReason reason);
    // A payment for `id` (registered or not) completed; returns what the listener answered.
    PurchaseProcessingResult complete(const std::string& id, const std::string& transactionId);
    void fail(const std::string& id, PurchaseFailureReason reason);

    const Product* product(const std::string& id) const override;
    void initiatePurchase(const std::string& id) override { started_.push_back(id); }
    void confirmPendingPurchase(const std::string& transactionId) override { confirmed_.push_back(transactionId); }

private:
    PurchaseListener* listener_ = nullptr;
    int initializations_ = 0;
    std::vector<ProductDefinition> registered_;
    std::vector<Product> products_;
    std::vector<std::string> started_;
    std::vector<std::string> confirmed_;
};

}  // namespace dh
