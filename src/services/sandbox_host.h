// What the desktop sandboxes of the purchase and ad services need from the program that runs
// them: later calls on the main thread, and the two screens the game draws in place of the
// platform's own (a purchase confirm dialog, a short ad with a close button).
#pragma once

#include <functional>

namespace dh {

struct Product;

class SandboxHost {
public:
    virtual ~SandboxHost() = default;
    // Runs `fn` once, `seconds` later, on the main thread.
    virtual void later(double seconds, std::function<void()> fn) = 0;
    // Asks the player to confirm a payment: done(true) for Buy, done(false) for Cancel or when
    // the dialog goes away unanswered. `done` runs once.
    virtual void confirmPurchase(const Product& product, std::function<void(bool buy)> done) = 0;
    // Shows an ad of `seconds`: done(true) when it was watched to its end and then closed,
    // done(false) when closed early or taken away. `done` runs once.
    virtual void showAd(double seconds, std::function<void(bool watched)> done) = 0;
};

}  // namespace dh
