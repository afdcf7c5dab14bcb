// The purchase service on the desktop: no store and no money. Every payment is confirmed by the
// player in the game's sandbox dialog; Buy completes it, Cancel reports UserCancelled. A purchase
// started while another waits for its answer fails with ExistingPurchasePending. Completions
// the listener leaves Pending stay open until confirmed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/purchasing.h"

namespace dh {

class SandboxHost;

class SandboxPurchases : public PurchaseService, private StoreController, private StoreExtensions {
public:
    // `listings`: the store's side of each product (title, price text); a registered product
    // without a listing is not available to purchase.
    SandboxPurchases(SandboxHost& host, std::vector<Product> listings);
    ~SandboxPurchases() override;

    void initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) override;
    // Payments completed by the player that the listener has not finished.
    std::vector<std::string> pendingTransactions() const;

private:
    const Product* product(const std::string& id) const override;
    void initiatePurchase(const std::string& id) override;
    void confirmPendingPurchase(const std::string& transactionId) override;
    void answered(const std::string& id, bool buy);

    SandboxHost& host_;
    std::vector<Product> listings_;
    std::vector<Product> products_;
    PurchaseListener* listener_ = nullptr;
    bool dialogOpen_ = false;
    int transactions_ = 0;
    std::map<std::string, std::string> pending_;  // transaction -> product id
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dh
