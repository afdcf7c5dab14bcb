/*
 * Acts as the store and its controller at once. initialize() builds a product list from the
 * definitions and keeps the listener, and ready(), complete() and the two fail calls then call
 * that listener directly, before they return. Before initialize() there is no listener, and those
 * calls reach nobody.
 */
#include "services/scripted_purchases.h"

#include <algorithm>

namespace dh {

void ScriptedPurchases::initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) {
    ++initializations_;
    // Only the address is kept, so the listener must outlive the calls made through it.
    listener_ = &listener;
    registered_ = products;
    products_.clear();
    for (const ProductDefinition& d : products) {
        Product p;
        p.definition = d;
        // An empty store id gets a derived one: "coins" becomes "store.coins".
        if (p.definition.storeSpecificId.empty()) p.definition.storeSpecificId = "store." + d.id;
        p.availableToPurchase = true;
        p.title = d.id;
        p.priceText = "1.00";
        products_.push_back(p);
    }
}

void ScriptedPurchases::setAvailable(const std::string& id, bool available) {
    for (Product& p : products_)
        if (p.definition.id == id) p.availableToPurchase = available;
}

void ScriptedPurchases::ready() {
    if (listener_) listener_->OnInitialized(this, this);
}

void ScriptedPurchases::failInitialize(InitializationFailureReason reason) {
    if (listener_) listener_->OnInitializeFailed(reason);
}

// An unknown id still reaches the listener, with a product built from the id alone. With no
// listener the answer is Pending.
PurchaseProcessingResult ScriptedPurchases::complete(const std::string& id, const std::string& transactionId) {
    PurchaseEvent e;
    if (const Product* p = product(id)) {
        e.product = *p;
    } else {
        e.product.definition.id = id;
        e.product.definition.storeSpecificId = id;
    }
    e.transactionId = transactionId;
    return listener_ ? listener_->ProcessPurchase(e) : PurchaseProcessingResult::Pending;
}

void ScriptedPurchases::fail(const std::string& id, PurchaseFailureReason reason) {
    Product p;
    if (const Product* known = product(id)) p = *known;
    else p.definition = {id, id, ProductType::Consumable};
    if (listener_) listener_->OnPurchaseFailed(p, reason);
}

const Product* ScriptedPurchases::product(const std::string& id) const {
    // The first match wins among duplicate ids. The pointer refers into products_, so the next
    // initialize() invalidates it.
    const auto it = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.definition.id == id; });
    return it == products_.end() ? nullptr : &*it;
}

}  // namespace dh
