// Item and money transactions: the server agrees first ("done"), then the profile changes.
// An index outside the profile's own list cannot be applied: such an answer counts as unanswered
// and ends like a refusal, with nothing changed.
#include "menu/main_loader.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/capped_count.h"
#include "profile/data.h"
#include "wire/number_text.h"

namespace dh {
namespace {

// May be null, so each use below tests it: the profile change goes through without a menu and only
// the display step is skipped.
MainMenu* menu() { return MainMenu::mainMenu; }

// Valid indexes run from 0 to size - 1: in a list of 23 entries 22 passes, while 23 and -1 fail.
// An empty list rejects each index, so an answer that comes while a list is empty changes nothing.
bool inRange(const Data::IntList& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Time-out of most transactions: nothing shown, the profile unchanged, the menu free again.
void clearLoading() { MainMenu::loading = false; }

}  // namespace

void Data::updateBoxBadge() {
    if (MainMenu* m = menu()) m->showBoxBadge();
}

void Data::showMoney() {
    if (MainMenu* m = menu()) scene::setText(m->moneyText, wire::formatInt(money));
}

// ---- Boxes and bags --------------------------------------------------------------------------

void Data::openBox1(int itemBox) {
    // The caller has already picked the car; its index goes to the server and is captured, so the
    // fragment credited is the one the server agreed to. On success MainMenu::loading is not
    // touched here, unlike in the purchases; only the failure handler clears it.
    startAwaited({"openItem", {user, "box1", wire::formatInt(itemBox)}, 0.0, kAnswerWait, true,
                  [this, itemBox](const std::string&) {
                      // The test stands before the first change: if it followed the decrement, a
                      // bad index would cost a box and give no fragment.
                      if (!inRange(carsFragments, itemBox)) return false;
                      boxes1 -= 1;
                      carsFragments[static_cast<std::size_t>(itemBox)] += 1;
                      if (MainMenu* m = menu()) m->openBox();
                      updateBoxBadge();
                      return true;
                  },
                  clearLoading});
}

// Works like openBox1 and credits the same carsFragments list; only the item name sent and the
// counter lowered, boxes2, differ.
void Data::openBox2(int itemBox) {
    startAwaited({"openItem", {user, "box2", wire::formatInt(itemBox)}, 0.0, kAnswerWait, true,
                  [this, itemBox](const std::string&) {
                      if (!inRange(carsFragments, itemBox)) return false;
                      boxes2 -= 1;
                      carsFragments[static_cast<std::size_t>(itemBox)] += 1;
                      if (MainMenu* m = menu()) m->openBox();
                      updateBoxBadge();
                      return true;
                  },
                  clearLoading});
}

// An entry of heads is set to 1, not raised, so drawing a head that is already owned leaves it at
// 1, whereas a repeated car from a box adds another fragment.
void Data::openBagH(int itemBag) {
    startAwaited({"openItem", {user, "bagH", wire::formatInt(itemBag)}, 0.0, kAnswerWait, true,
                  [itemBag](const std::string&) {
                      if (!inRange(heads, itemBag)) return false;
                      bags = 0;  // a bag opening empties the bag count, whatever it was
                      heads[static_cast<std::size_t>(itemBag)] = 1;
                      if (MainMenu* m = menu()) m->openBag();
                      return true;
                  },
                  clearLoading});
}

void Data::openBagB(int itemBag) {
    startAwaited({"openItem", {user, "bagB", wire::formatInt(itemBag)}, 0.0, kAnswerWait, true,
                  [itemBag](const std::string&) {
                      if (!inRange(bodies, itemBag)) return false;
                      bags = 0;
                      bodies[static_cast<std::size_t>(itemBag)] = 1;
                      if (MainMenu* m = menu()) m->openBag();
                      return true;
                  },
                  clearLoading});
}

// The request carries no price, so kBoxPrice has to match what the server charges, or the money
// shown drifts from the server's total.
void Data::buyBox1Money() {
    startAwaited({"buyItem", {user, "box1"}, 0.0, kAnswerWait, true,
                  [this](const std::string&) {
                      money -= kBoxPrice;
                      boxes1 = cappedAdd(boxes1, 1);
                      MainMenu::loading = false;
                      if (MainMenu* m = menu()) m->ActivateBoxes();
                      showMoney();
                      return true;
                  },
                  clearLoading});
}

void Data::buyBagMoney() {
    startAwaited({"buyItem", {user, "bag"}, 0.0, kAnswerWait, true,
                  [this](const std::string&) {
                      money -= kBagPrice;
                      bags += 1;
                      MainMenu::loading = false;
                      if (MainMenu* m = menu()) m->ActivateBags();
                      showMoney();
                      return true;
                  },
                  clearLoading});
}

// ---- Character -------------------------------------------------------------------------------

void Data::saveCharacter(int bodyAux, int headAux) { saveCharacterRequest(name, gender, headAux, bodyAux, true); }

void Data::saveCharacter(const std::string& nameAux, const std::string& genderAux) {
    saveCharacterRequest(nameAux, genderAux, head, body, false);
}

// Both public overloads meet here. The request carries all four values, and look says which pair
// is new: true stores body and head, false stores name and gender. The pair not being edited is
// sent as it stood and is not written back.
void Data::saveCharacterRequest(const std::string& nameAux, const std::string& genderAux, int headAux, int bodyAux,
                                bool look) {
    startAwaited(
        {"saveCharacter",
         {user, nameAux, genderAux, wire::formatInt(headAux), wire::formatInt(bodyAux), mod},
         0.0,
         kAnswerWait,
         true,
         [nameAux, genderAux, headAux, bodyAux, look](const std::string&) {
             if (look) {
                 body = bodyAux;
                 head = headAux;
                 // The kPlayerSlot entries of the rivals lists repeat the player's own look, so
                 // they are written together with body and head; otherwise the two copies would
                 // disagree.
                 rivalsBodies[kPlayerSlot] = bodyAux;
                 rivalsHeads[kPlayerSlot] = headAux;
                 if (MainMenu* m = menu()) scene::setActive(m->buttonSave, false);
                 MainMenu::loading = false;
             } else {
                 name = nameAux;
                 gender = genderAux;
                 rivalsNames[kPlayerSlot] = nameAux;
                 rivalsGender[kPlayerSlot] = genderAux;
                 if (MainMenu* m = menu()) m->newName();  // clears the busy flag
             }
             return true;
         },
         [this, nameAux, genderAux, headAux, bodyAux, look] {
             // One silent repeat per menu start until the panel has been shown.
             if (trysName == 0) {
                 // Set before the resend, because the repeat installs this same handler. First
                 // failure: 0 becomes 1 and the request goes out again. Second failure: 1 is
                 // found, goes back to 0 and the panel appears.
                 trysName = 1;
                 saveCharacterRequest(nameAux, genderAux, headAux, bodyAux, look);
                 return;
             }
             trysName = 0;
             showPanelInternet();
             MainMenu::loading = false;
         }});
}

// ---- Cars ------------------------------------------------------------------------------------

void Data::saveCars(int newCar, int cost) {
    // One request serves both buying and upgrading, because an entry of cars is the level and 0
    // means locked. The cost comes from the caller, and the same figure is sent and later
    // subtracted.
    startAwaited({"saveCar", {user, wire::formatInt(newCar), wire::formatInt(cost)}, 0.0, kAnswerWait, true,
                  [this, newCar, cost](const std::string&) {
                      if (!inRange(cars, newCar)) return false;
                      money -= cost;
                      // The compound assignment yields the raised entry: a car at 0 gives newLevel
                      // 1 and counts as unlocked, while one at 3 gives 4 and gets no new model.
                      const int newLevel = cars[static_cast<std::size_t>(newCar)] += 1;
                      if (MainMenu* m = menu()) m->carInfo(newCar);
                      showMoney();
                      // Just unlocked: its model joins the menu scene.
                      if (newLevel == 1 && MainLoader::loader) MainLoader::loader->createCar(newCar);
                      MainMenu::loading = false;
                      return true;
                  },
                  clearLoading});
}

// ---- Rating ----------------------------------------------------------------------------------

void Data::addRate() {
    // The handler receives the raw answer, so the "done" test is made here. firstRate, raised at
    // each race start, begins again at 0.
    sendUnawaited("rate", {user, "1"}, [](const std::string& answer) {
        if (answer != "done") return;
        firstRate = 0;
        rate = 1;
    });
}

void Data::rateGame() {
    startAwaited({"rate", {user, "2"}, kWaitBeforeSend, kAnswerWait, true,
                  [this](const std::string&) {
                      rate = 2;
                      boxes1 = cappedAdd(boxes1, 1);  // the rating reward
                      updateBoxBadge();
                      MainMenu::loading = false;
                      if (MainMenu* m = menu()) m->ActivateBoxes();
                      // Comes last, so the reward and the refreshed box page are in place before
                      // the store page opens.
                      openStorePage();
                      return true;
                  },
                  clearLoading});
}

// ---- Store grants (unawaited: without an answer nothing changes) -----------------------------

void Data::purchaseCars(int newItem, int amount) {
    sendUnawaited("purchaseCar", {user, wire::formatInt(newItem), wire::formatInt(amount)},
                  [newItem, amount](const std::string& answer) {
                      if (answer != "done" || !inRange(carsFragments, newItem)) return;
                      int& fragments = carsFragments[static_cast<std::size_t>(newItem)];
                      fragments = cappedAdd(fragments, amount);
                      if (MainMenu* m = menu()) m->coinsSound();
                  });
}

void Data::purchaseMoney(int amount) {
    sendUnawaited("purchaseMoney", {user, wire::formatInt(amount)}, [](const std::string& answer) {
        // The server's new total; an answer that is not a number changes nothing.
        const auto total = wire::parseInt(answer);
        if (!total) return;
        // The answer is a total, so it replaces money and is not added: with 500 held and an
        // answer of 1500, money becomes 1500. Handling the same answer twice gives the same
        // result.
        money = *total;
        if (MainMenu* m = menu()) {
            // Written out because showMoney is a non-static member and this handler captures no
            // this.
            scene::setText(m->moneyText, wire::formatInt(money));  // seen at once, as any money change
            m->coinsSound();
        }
    });
}

void Data::purchaseBox() {
    sendUnawaited("purchaseBox", {user, "1"}, [](const std::string&) {
        boxes1 = cappedAdd(boxes1, 1);
        if (MainMenu* m = menu()) {
            m->ActivateBoxes();
            m->coinsSound();
        }
    });
}

void Data::purchaseBag() {
    sendUnawaited("purchaseBag", {user, "1"}, [](const std::string&) {
        // Adds to what is there, so grants pile up, 2 becoming 3, until opening a bag sets the
        // count to 0.
        bags += 1;
        if (MainMenu* m = menu()) {
            m->ActivateBags();
            m->coinsSound();
        }
    });
}

}  // namespace dh
