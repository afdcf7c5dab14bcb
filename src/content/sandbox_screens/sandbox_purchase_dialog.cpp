/*
 * Asks whether to buy a product and passes the answer to a callback at most once. The builder
 * fills the card from the product's title and price text and wires both buttons to answer;
 * onDestroy covers a dialog that goes away without a press. The stored callback doubles as the
 * mark of an open question: whoever takes it out gives the answer.
 */
#include "content/sandbox_screens/sandbox_purchase_dialog.h"

#include "content/menu_scene/menu_ui.h"
#include "content/sandbox_screens/sandbox_screens.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "services/purchasing.h"

namespace dh {

using namespace menu_style;

void SandboxPurchaseDialog::answer(bool buy) {
    if (!done) return;
    // Taken out before the destruction, so onDestroy cannot add a refusal of its own. The call
    // comes last and uses only locals, so it needs nothing from the dialog it has just closed.
    auto call = std::move(done);
    done = nullptr;
    world().destroy(&gameObject());
    call(buy);
}

// After a press the callback is already empty, so this speaks up only when something else destroys
// the object.
void SandboxPurchaseDialog::onDestroy() {
    if (!done) return;
    auto call = std::move(done);
    done = nullptr;
    call(false);
}

SandboxPurchaseDialog* buildSandboxPurchaseDialog(World& w, const Product& product, std::function<void(bool)> done) {
    GameObject* root = w.createObject("sandboxPurchase");
    root->addComponent<Canvas>()->sortingOrder = SandboxScreens::kSortingOrder;
    auto* dialog = root->addComponent<SandboxPurchaseDialog>();
    dialog->done = std::move(done);
    MenuUi ui(w);
    // The dimmed screen takes every touch that misses the card.
    GameObject* dim = uiPanel(w, root, "dim", {960, 540}, {1920, 1080}, kDim);
    dialog->panelPurchase = ui.panel(dim, "panelPurchase", {0, 0}, {900, 600}, kPanel);
    GameObject* card = dialog->panelPurchase;
    ui.text(card, "title", {0, 220}, {820, 70}, "Confirm purchase", 52, kAccent);
    dialog->textProduct = ui.text(card, "textProduct", {0, 90}, {820, 80}, product.title, 48, kWhite);
    dialog->textPrice = ui.text(card, "textPrice", {0, -10}, {820, 80}, product.priceText, 60, kAccent);
    ui.text(card, "note", {0, -100}, {820, 50}, "Test store: nothing is charged", 30, kMuted);
    dialog->buttonCancel = ui.button(card, "buttonCancel", {-200, -210}, {320, 100}, "Cancel",
                                     [dialog] { dialog->answer(false); }, kCard, kWhite);
    dialog->buttonBuy = ui.button(card, "buttonBuy", {200, -210}, {320, 100}, "Buy", [dialog] { dialog->answer(true); },
                                  kGreen, kWhite);
    return dialog;
}

}  // namespace dh
