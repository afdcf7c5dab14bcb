/*
 * Passes each request on to the world: a delay goes to its clock, and a dialog or ad becomes a new
 * object that holds the callback itself, so no request is tracked here.
 */
#include "content/sandbox_screens/sandbox_screens.h"

#include "content/sandbox_screens/sandbox_ad_screen.h"
#include "content/sandbox_screens/sandbox_purchase_dialog.h"
#include "engine/world.h"

namespace dh {

void SandboxScreens::later(double seconds, std::function<void()> fn) { world_.clock().scheduleIn(seconds, std::move(fn)); }

void SandboxScreens::confirmPurchase(const Product& product, std::function<void(bool buy)> done) {
    buildSandboxPurchaseDialog(world_, product, std::move(done));
}

void SandboxScreens::showAd(double seconds, std::function<void(bool watched)> done) {
    buildSandboxAdScreen(world_, seconds, std::move(done));
}

}  // namespace dh
