// The store's buttons in the menu: a "+" beside the coin counter opening the coin store (four
// packs), and a bought-with-money button beside the coin price of a loot box and a loot bag and
// under the timed car offer. Each calls its buy operation of the store component `money`.
#include <string>

#include "content/menu_scene/menu_scene_parts.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "store/money.h"
#include "store/store_listings.h"

namespace dh {

using namespace menu_style;

namespace {

std::string priceOf(const std::string& id) {
    for (const Product& p : storeListings())
        if (p.definition.id == id) return p.priceText;
    return "";
}

void coinStore(MenuUi& ui, GameObject* canvas, money& store) {
    money* s = &store;
    const Vec2 size{1400, 640};
    GameObject* root = ui.group(canvas, "panelStore", {960, 540}, {1920, 1080});
    root->addComponent<Image>()->color = kDim;
    GameObject* card = ui.panel(root, "card", {0, 0}, size, kPanel, 34);
    ui.text(card, "title", {0, 240}, {1200, 80}, "Coins", 60, kAccent);
    const struct {
        const char* name;
        const char* id;
        const char* coins;
        void (money::*buy)();
    } packs[] = {{"buttonMoney1", "money1", "5,000", &money::BuyMoney1},
                 {"buttonMoney2", "money2", "15,000", &money::BuyMoney2},
                 {"buttonMoney3", "money3", "40,000", &money::BuyMoney3},
                 {"buttonMoney4", "money4", "100,000", &money::BuyMoney4}};
    for (int i = 0; i < 4; ++i) {
        const auto& pack = packs[i];
        const float x = -480.0f + 320.0f * static_cast<float>(i);
        GameObject* slot = ui.panel(card, std::string("pack") + std::to_string(i + 1), {x, -10}, {290, 400}, kCard, 24);
        // One coin more per pack: the bigger the pack, the taller the pile.
        for (int c = 0; c <= i; ++c)
            ui.image(slot, "coin", {-30.0f * static_cast<float>(i) / 2.0f + 30.0f * static_cast<float>(c), 90.0f + 12.0f * c},
                     {110, 110}, ui.sprites.coin);
        ui.text(slot, "coins", {0, -40}, {270, 60}, pack.coins, 46, kWhite);
        auto buy = pack.buy;
        ui.button(slot, pack.name, {0, -140}, {240, 90}, priceOf(pack.id), [s, buy] { (s->*buy)(); }, kGreen, kWhite);
    }
    ui.roundButton(card, "close", {size.x / 2 - 50, size.y / 2 - 50}, 70, ui.sprites.close, [s] { s->buttonCloseStore(); });
    store.panelStore = popUpStart(root);
}

}  // namespace

void buildStore(MenuUi& ui, GameObject* canvas, MainMenu& m) {
    auto* store = ui.w.createObject("money")->addComponent<money>();
    money* s = store;
    // Beside the coin counter of the top bar.
    ui.button(canvas, "buttonStore", {1505, 1030}, {76, 76}, "+", [s] { s->buttonOpenStore(); }, kGreen, kWhite);
    coinStore(ui, canvas, *store);
    // A loot box or bag for money, beside its coin price (the pages of the information pop-up).
    if (m.buyBox1)
        ui.button(m.buyBox1, "buttonStoreBox", {170, -190}, {300, 90}, priceOf("box"), [s] { s->BuyBox(); }, kGreen, kWhite);
    if (m.buyBag)
        ui.button(m.buyBag, "buttonStoreBag", {170, -190}, {300, 90}, priceOf("bag"), [s] { s->BuyBag(); }, kGreen, kWhite);
    // The timed car offer, below its card: one fragment of the car on offer.
    Transform* card = m.imageOffer ? m.imageOffer->transform().parent() : nullptr;
    if (card && card->parent())
        ui.button(&card->parent()->gameObject(), "buttonStoreOffer", {0, -318}, {360, 80}, "Get it " + priceOf("offer1"),
                  [s] { s->BuyOffer1(); }, kGreen, kWhite);
}

}  // namespace dh
