/*
 * Plays the store for a purchase listener. initialize() joins the registered products with the
 * listings and reports back later; the listener then starts purchases through the controller, and
 * each passes through the host's dialog and answered(). Listener calls go through host_.later(),
 * so they arrive after the call that caused them has returned.
 */
#include "services/sandbox_purchases.h"

#include <algorithm>

#include "services/sandbox_host.h"

namespace dh {

namespace {
constexpr double kStoreAnswer = 0.2;  // seconds the sandbox store takes to answer
}

SandboxPurchases::SandboxPurchases(SandboxHost& host, std::vector<Product> listings)
    : host_(host), listings_(std::move(listings)) {}

SandboxPurchases::~SandboxPurchases() { *alive_ = false; }

void SandboxPurchases::initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) {
    listener_ = &listener;
    products_.clear();
    for (const ProductDefinition& d : products) {
        Product p;
        p.definition = d;
        // A product without a store id of its own takes the game's: "money1" serves as both.
        if (p.definition.storeSpecificId.empty()) p.definition.storeSpecificId = d.id;
        const auto listing =
            std::find_if(listings_.begin(), listings_.end(), [&](const Product& l) { return l.definition.id == d.id; });
        if (listing != listings_.end()) {
            p.title = listing->title;
            p.priceText = listing->priceText;
            p.availableToPurchase = true;
        }
        products_.push_back(std::move(p));
    }
    // alive_ is the only shared owner, so this weak pointer expires with the object. Each delayed
    // callback checks it before touching this, since the host may run it after destruction.
    std::weak_ptr<bool> alive = alive_;
    host_.later(kStoreAnswer, [this, alive] {
        if (alive.expired() || !listener_) return;
        if (products_.empty())
            listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        else
            listener_->OnInitialized(this, this);
    });
}

std::vector<std::string> SandboxPurchases::pendingTransactions() const {
    std::vector<std::string> out;
    for (const auto& [transaction, id] : pending_) out.push_back(transaction);
    return out;
}

const Product* SandboxPurchases::product(const std::string& id) const {
    const auto it = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.definition.id == id; });
    return it == products_.end() ? nullptr : &*it;
}

void SandboxPurchases::initiatePurchase(const std::string& id) {
    const Product* p = product(id);
    if (!p || !listener_) return;
    std::weak_ptr<bool> alive = alive_;
    if (dialogOpen_ || !p->availableToPurchase) {
        // Copied because the callback runs later, when initialize() may have rebuilt products_ and
        // left the pointer dangling.
        const Product copy = *p;
        const auto reason =
            dialogOpen_ ? PurchaseFailureReason::ExistingPurchasePending : PurchaseFailureReason::ProductUnavailable;
        host_.later(0.0, [this, alive, copy, reason] {
            if (!alive.expired()) listener_->OnPurchaseFailed(copy, reason);
        });
        return;
    }
    // Stays set through the dialog and the store's 0.2 seconds after it, so a second purchase in
    // that time gets ExistingPurchasePending.
    dialogOpen_ = true;
    host_.confirmPurchase(*p, [this, alive, id](bool buy) {
        if (alive.expired()) return;
        // The store answers a moment after the dialog, as a real one would.
        host_.later(kStoreAnswer, [this, alive, id, buy] {
            if (!alive.expired()) answered(id, buy);
        });
    });
}

void SandboxPurchases::answered(const std::string& id, bool buy) {
    // Cleared before the listener is told, so that it can start the next purchase from inside its
    // callback.
    dialogOpen_ = false;
    const Product* p = product(id);
    if (!p) return;
    if (!buy) {
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
        return;
    }
    // The counter is raised first, so ids run "sandbox-1", "sandbox-2" and stay unique within this
    // object.
    PurchaseEvent purchase{*p, "sandbox-" + std::to_string(++transactions_)};
    if (listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Pending)
        pending_[purchase.transactionId] = id;
}

void SandboxPurchases::confirmPendingPurchase(const std::string& transactionId) { pending_.erase(transactionId); }

}  // namespace dh
