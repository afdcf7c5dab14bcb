// Boxes and bags: what the main page and the loot podium show of them.
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "wire/number_text.h"

namespace dh {

void MainMenu::showBoxBadge() {
    const int held = Data::boxes1 + Data::boxes2;
    if (held <= 0) {
        scene::setActive(LootYes, false);
        scene::setActive(LootNo, true);
        return;
    }
    scene::setActive(LootYes, true);
    scene::setActive(LootNo, false);
    scene::setText(LootN, wire::formatInt(held));
}

void MainMenu::ActivateBoxes() {
    scene::setActive(box2, false);
    scene::setActive(box1, false);
    scene::setText(lootBox1, wire::formatInt(Data::boxes1));
    scene::setText(lootBox2, wire::formatInt(Data::boxes2));
    // A season box goes first.
    if (Data::boxes2 > 0)
        scene::setActive(box2, true);
    else if (Data::boxes1 > 0)
        scene::setActive(box1, true);
}

void MainMenu::ActivateBags() {
    scene::setActive(bag, false);
    scene::setText(lootBag, wire::formatInt(Data::bags));
    if (Data::bags > 0) scene::setActive(bag, true);
}

void MainMenu::openBox() {
    // The server granted the item: the box now takes taps (the podium steps follow them).
    touchableBox = true;
}

void MainMenu::openBag() { touchableBag = true; }

// Opening loot and buying it with coins come with the loot podium's tap steps.
void MainMenu::buttonOpenBox1() {}
void MainMenu::buttonOpenBox2() {}
void MainMenu::buttonOpenBag() {}
void MainMenu::buttonBuyBox1() {}
void MainMenu::buttonBuyBag() {}

void MainMenu::buttonAddPageLoot() {
    click();
    lootPage = lootPage >= kLootPages - 1 ? 0 : lootPage + 1;
    nextLootPanel();
}

void MainMenu::buttonSubPageLoot() {
    click();
    lootPage = lootPage <= 0 ? kLootPages - 1 : lootPage - 1;
    nextLootPanel();
}

void MainMenu::nextLootPanel() {
    if (scene::isActive(panel2)) sidePanelAway();
    buttonCancelPanelBuy(false);
    timerOffer = false;
    for (int p = 0; p < kLootPages; ++p) {
        scene::setActive(panelsLoot[static_cast<std::size_t>(p)], p == lootPage);
        scene::setActive(lights[static_cast<std::size_t>(p)], p == lootPage);
    }
    restoreCharacter();
    switch (lootPage) {
        case 1: scene::setActive(CheckLoot, false); break;  // the garage: the camera stays
        case 3: prepareCharacterEditor(); break;
        default: changePoint(0); break;
    }
    if (lootPage == 2) {
        timerOffer = true;
        toDaysOffer();
    }
    buttonCancelWrite(false);
}

}  // namespace dh
