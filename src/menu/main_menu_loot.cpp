// Boxes and bags: the badge, the podium's loot, the loot pages, opening and buying.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/ui/image.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "wire/number_text.h"

namespace dh {

// Runs the life of a box or bag, from the count on the badge to the item on show. An open button
// draws an item from the pools of what is still missing, keeps it in itemBox or itemBag and hands
// it to Data; openBox and openBag then rebuild the pools and turn the camera to the opening.
// buttonAddNewCar and addNewBag bring the panel back and reset the podium. loading keeps a second
// open or purchase from starting meanwhile. nextLootPanel switches the loot pages and undoes a
// character preview on the way.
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

// Hides both boxes before choosing, so at most one stands on the podium, and none when both counts
// are 0.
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

namespace {

// A uniform draw from a pool that is not empty.
int drawFrom(Random& random, const std::vector<int>& pool) {
    return pool[static_cast<std::size_t>(random.range(0, static_cast<int>(pool.size()) - 1))];
}

}  // namespace

// Returns true when the opening must stop, with the reason on the pop-up. A complete collection
// wins over an empty stock, so nobody is sent to buy a box that could give nothing. It also keeps
// an empty pool away from drawFrom, which needs at least one entry.
bool MainMenu::lootRefused(bool nothingLeft, bool noneOwned, GameObject* buyPage) {
    if (!nothingLeft && !noneOwned) return false;
    scene::setActive(panelInfo, true);
    scene::setActive(nothingLeft ? fullItems : buyPage, true);
    scene::scalePopUp(panelInfo, true);
    return true;
}

void MainMenu::buttonOpenBox1() {
    if (loading) return;
    click();
    if (lootRefused(lockesCarsN.empty() && lockesCarsS.empty(), Data::boxes1 <= 0, buyBox1)) return;
    loading = true;
    scene::setActive(box1, true);
    scene::setActive(box2, false);
    // 80 % a normal car and 20 % a special one, while both kinds are left.
    const int r = world().random().range(1, 10);
    // Draws 3 to 10 take the normal pool, 1 and 2 the special one. An empty pool hands its share
    // to the other: without special cars a 1 still gives a normal one.
    const bool normal = (!lockesCarsN.empty() && r >= 3) || lockesCarsS.empty();
    itemBox = drawFrom(world().random(), normal ? lockesCarsN : lockesCarsS);
    if (Data::data) Data::data->openBox1(itemBox);
}

void MainMenu::buttonOpenBox2() {
    if (loading) return;
    click();
    if (lootRefused(lockesCarsN.empty() && lockesCarsS.empty(), Data::boxes2 <= 0, buyBox2)) return;
    loading = true;
    scene::setActive(box2, true);
    scene::setActive(box1, false);
    // Special cars come first here; the normal pool is used once no special one is left.
    itemBox = drawFrom(world().random(), lockesCarsS.empty() ? lockesCarsN : lockesCarsS);
    if (Data::data) Data::data->openBox2(itemBox);
}

// Expects itemBox to be drawn already. The pools are rebuilt at once, so a car that is now
// complete cannot be drawn by the next box.
void MainMenu::openBox() {
    getLockedCars();
    fillCarsLoot();
    touchableBox = true;
    buttonCancelPanelBuy(false);
    changePoint(3);
    slideX(panel1, pointMPanel_Out);
    startRoutine(disableObject(panel1, scene::kPanelSeconds));
    if (buttonNewCar && itemBox >= 0 && itemBox < kCars)
        scene::setSprite(buttonNewCar->getComponent<Image>(), imagesCars[static_cast<std::size_t>(itemBox)]);
}

void MainMenu::buttonAddNewCar() {
    changePoint(0);
    // openBox left the panel inactive, so it has to be switched on before it slides. The boxes are
    // reset when the slide ends.
    scene::setActive(panel1, true);
    if (panel1 && pointMPanel_In)
        world().tweens().moveX(panel1, pointMPanel_In->position().x, scene::kPanelSeconds).onComplete([this] { realodBox(); });
    if (buttonNewCar) world().tweens().scaleTo(buttonNewCar, Vec3(0.0f), 0.1);
}

// Puts both boxes back at the podium's place, turn and half size, including the hidden one, since
// either may be the next to be shown.
void MainMenu::realodBox() {
    scene::setActive(confetiBox, false);
    ActivateBoxes();
    for (GameObject* b : {box1, box2}) {
        if (!b || !boxPlace) continue;
        b->transform().setLocalScale(Vec3(0.5f));
        b->transform().setPosition(boxPlace->position());
        b->transform().setRotation(boxPlace->rotation());
    }
}

void MainMenu::buttonOpenBag() {
    if (loading) return;
    // Must come before the draw: restoreCharacter needs the old itemBag to know which preview to
    // take off, and the draw below replaces it.
    restoreCharacter();
    click();
    if (lootRefused(lockedHeads.empty() && lockedBodies.empty(), Data::bags <= 0, buyBag)) return;
    loading = true;
    scene::setActive(bag, true);
    // Half heads, half bodies, while both are left.
    const int r = world().random().range(1, 2);
    // A 2 gives a head and a 1 a body. With no heads left a 2 gives a body, and with no bodies
    // left a 1 gives a head.
    itemBagHead = (!lockedHeads.empty() && r == 2) || lockedBodies.empty();
    itemBag = drawFrom(world().random(), itemBagHead ? lockedHeads : lockedBodies);
    if (!Data::data) return;
    if (itemBagHead)
        Data::data->openBagH(itemBag);
    else
        Data::data->openBagB(itemBag);
}

void MainMenu::openBag() {
    touchableBag = true;
    getLokedCharacters();
    buttonCancelPanelBuy(false);
    changePoint(4);
    slideX(panel1, pointMPanel_Out);
    startRoutine(disableObject(panel1, scene::kPanelSeconds));
}

Routine MainMenu::addNewBag() {
    // Lets restoreCharacter take the preview off again; Data's head and body are not changed here.
    charaterChange = true;
    co_await wait(0.5);
    const bool isMale = Data::gender == "m";
    // The new item goes on the character as a preview; the editor equips it.
    if (itemBagHead) {
        auto& heads = isMale ? headsMasculine : headsFemenine;
        if (Data::head >= 0 && Data::head < kHeads) scene::setActive(heads[static_cast<std::size_t>(Data::head)], false);
        if (itemBag >= 0 && itemBag < kHeads) scene::setActive(heads[static_cast<std::size_t>(itemBag)], true);
    } else {
        auto& bodies = isMale ? bodiesMasculine : bodiesFemenine;
        if (Data::body >= 0 && Data::body < kBodies) scene::setActive(bodies[static_cast<std::size_t>(Data::body)], false);
        if (itemBag >= 0 && itemBag < kBodies) scene::setActive(bodies[static_cast<std::size_t>(itemBag)], true);
    }
    changePoint(2);
    scene::setText(lootBag, wire::formatInt(Data::bags));
    scene::setActive(panel1, true);
    if (panel1 && pointMPanel_In)
        world().tweens().moveX(panel1, pointMPanel_In->position().x, scene::kPanelSeconds).onComplete([this] { realodBox(); });
    co_await wait(1.0);
    // The size is reset before ActivateBags decides whether another bag stands there.
    if (bag) bag->transform().setLocalScale(Vec3(0.7f));
    ActivateBags();
    scene::setActive(confetiBag, false);
}

void MainMenu::buttonBuyBox1() {
    click();
    // The balance must be above the price. The coin sound and the request come after this test, so
    // a refused press just clicks.
    if (loading || Data::money <= Data::kBoxPrice) return;
    loading = true;
    coinsSound();
    // The pop-up stays active with its page until the next close puts both away.
    scene::scalePopUp(panelInfo, false);
    if (Data::data) Data::data->buyBox1Money();
}

void MainMenu::buttonBuyBag() {
    click();
    if (loading || Data::money <= Data::kBagPrice) return;
    loading = true;
    coinsSound();
    scene::scalePopUp(panelInfo, false);
    if (Data::data) Data::data->buyBagMoney();
}

void MainMenu::buttonAddPageLoot() {
    click();
    // Wraps around: from the last page on to 0, and in buttonSubPageLoot from 0 back to the last.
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
    // Off for all pages, then on again below for the offer page alone.
    timerOffer = false;
    for (int p = 0; p < kLootPages; ++p) {
        scene::setActive(panelsLoot[static_cast<std::size_t>(p)], p == lootPage);
        scene::setActive(lights[static_cast<std::size_t>(p)], p == lootPage);
    }
    // Has to precede the switch: prepareCharacterEditor overwrites the aux values this undo reads.
    restoreCharacter();
    switch (lootPage) {
        case 1: scene::setActive(CheckLoot, false); break;  // the garage: the camera stays
        case 3: prepareCharacterEditor(); break;
        default: changePoint(0); break;
    }
    if (lootPage == 2) {
        // Set before the call, because toDaysOffer clears it when the season has no more offers.
        timerOffer = true;
        toDaysOffer();
    }
    buttonCancelWrite(false);
}

}  // namespace dh
