// Character: the editor page's set-up, undoing a preview, the items a bag can still give, and
// what the menu shows after the player's name and gender were saved.
#include "engine/game_object.h"
#include "engine/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "race/admin_race.h"

namespace dh {
namespace {

// Keeps the character's models, portraits and the unsaved choice in step. bodyAux and headAux hold
// the choice being looked at, while Data holds the saved one; stepItem moves the first and
// buttonSaveChanges sends it off. charaterChange marks that the models may differ from Data, and
// restoreCharacter reads it to put the saved look back. That undo finds the shown item through the
// aux values or itemBag, so it has to run before either is overwritten. Name and gender go through
// a two-page pop-up and end in newName.
constexpr int kBagHeads = 22;   // heads 0..21 come from bags
constexpr int kBagBodies = 15;  // bodies 0..14

// Hides one item and shows another; an index outside the array is skipped. Hiding comes first, so
// with off and on equal the item ends up visible.
template <std::size_t N>
void wear(const std::array<GameObject*, N>& items, int off, int on) {
    if (off >= 0 && static_cast<std::size_t>(off) < N) scene::setActive(items[static_cast<std::size_t>(off)], false);
    if (on >= 0 && static_cast<std::size_t>(on) < N) scene::setActive(items[static_cast<std::size_t>(on)], true);
}

}  // namespace

SpriteRef MainMenu::headPortrait(int head, bool isMale) {
    if (head < 0 || head >= kHeads) return nullptr;
    return (isMale ? headsMImg : headsFImg)[static_cast<std::size_t>(head)];
}

SpriteRef MainMenu::bodyPortrait(int body, bool isMale) {
    if (body < 0 || body >= kBodies) return nullptr;
    return (isMale ? bodiesMImg : bodiesFImg)[static_cast<std::size_t>(body)];
}

// Starts the editor from the saved look, with nothing to save yet. nextLootPanel calls
// restoreCharacter first: the aux values overwritten here tell that method which models to hide.
void MainMenu::prepareCharacterEditor() {
    bodyAux = Data::body;
    headAux = Data::head;
    scene::setText(nameText, Data::name);
    scene::setActive(buttonSave, false);
    const bool isMale = Data::gender == "m";
    scene::setSprite(headImage, headPortrait(headAux, isMale));
    scene::setSprite(bodyImage, bodyPortrait(bodyAux, isMale));
    scene::setActive(male, isMale);
    scene::setActive(female, !isMale);
    changePoint(2);
}

void MainMenu::restoreCharacter() {
    if (!charaterChange) return;
    charaterChange = false;
    // No bag item is on show, so the preview came from stepItem. That one switches the masculine
    // and the feminine model together, so both sets are put back.
    if (itemBag < 0) {
        wear(bodiesMasculine, bodyAux, Data::body);
        wear(headsMasculine, headAux, Data::head);
        wear(bodiesFemenine, bodyAux, Data::body);
        wear(headsFemenine, headAux, Data::head);
        return;
    }
    // A bag item was put on by addNewBag, which touches just the set of the player's gender; the
    // undo mirrors it.
    const bool isMale = Data::gender == "m";
    if (itemBagHead)
        wear(isMale ? headsMasculine : headsFemenine, itemBag, Data::head);
    else
        wear(isMale ? bodiesMasculine : bodiesFemenine, itemBag, Data::body);
    // Back to -1, so that the next undo takes the editor's branch again.
    itemBag = -1;
}

// Rebuilds the pools buttonOpenBag draws from: items a bag can give whose entry is 0. An index
// past the end of the profile's list is left out.
void MainMenu::getLokedCharacters() {
    lockedHeads.clear();
    lockedBodies.clear();
    for (int h = 0; h < kBagHeads; ++h)
        if (h < static_cast<int>(Data::heads.size()) && Data::heads[static_cast<std::size_t>(h)] == 0) lockedHeads.push_back(h);
    for (int b = 0; b < kBagBodies; ++b)
        if (b < static_cast<int>(Data::bodies.size()) && Data::bodies[static_cast<std::size_t>(b)] == 0)
            lockedBodies.push_back(b);
}

void MainMenu::stepItem(bool head, int step) {
    click();
    charaterChange = true;
    // A reference, so the loop below moves the member itself and setWorn follows it: the first
    // call hides the old item, the second shows the new one.
    int& aux = head ? headAux : bodyAux;
    const int count = head ? kHeads : kBodies;
    const Data::IntList& owned = head ? Data::heads : Data::bodies;
    auto setWorn = [&](bool on) {
        if (aux < 0 || aux >= count) return;
        const auto i = static_cast<std::size_t>(aux);
        scene::setActive(head ? headsMasculine[i] : bodiesMasculine[i], on);
        scene::setActive(head ? headsFemenine[i] : bodiesFemenine[i], on);
    };
    setWorn(false);
    // The next owned item, wrapping; a profile owning none keeps the current one.
    for (int tries = 0; tries < count; ++tries) {
        // Wraps at both ends: with 22 items, +1 goes from 21 to 0 and -1 from 0 to 21. After count
        // steps without a hit, aux is back where it started.
        aux = step > 0 ? (aux >= count - 1 ? 0 : aux + 1) : (aux <= 0 ? count - 1 : aux - 1);
        if (static_cast<std::size_t>(aux) < owned.size() && owned[static_cast<std::size_t>(aux)] == 1) break;
    }
    const bool isMale = Data::gender == "m";
    if (head)
        scene::setSprite(headImage, headPortrait(aux, isMale));
    else
        scene::setSprite(bodyImage, bodyPortrait(aux, isMale));
    setWorn(true);
    scene::setActive(buttonSave, true);
}

void MainMenu::buttonAddHead() { stepItem(true, 1); }
void MainMenu::buttonSubHead() { stepItem(true, -1); }
void MainMenu::buttonAddBody() { stepItem(false, 1); }
void MainMenu::buttonSubBody() { stepItem(false, -1); }

void MainMenu::buttonSaveChanges() {
    if (loading) return;
    click();
    // The shown look is now the one to keep, so restoreCharacter must not take it off. With
    // nothing changed the method ends here, before loading is set.
    charaterChange = false;
    if (Data::body == bodyAux && Data::head == headAux) return;
    loading = true;
    if (Data::data) Data::data->saveCharacter(bodyAux, headAux);
}

// Opens on the gender page; picking a gender there turns to the name page. The field is emptied so
// that no earlier text is left in it.
void MainMenu::buttonWrite() {
    click();
    scene::setActive(panelName, true);
    scene::setActive(genderPage, true);
    scene::setActive(namePage, false);
    if (nameInputFild) nameInputFild->setText("");
    scene::scalePopUp(panelName, true, 0.1);
}

void MainMenu::buttonGenderMale() {
    click();
    genderAux = std::string("m");
    scene::setActive(genderPage, false);
    scene::setActive(namePage, true);
}

void MainMenu::buttonGenderFemale() {
    click();
    genderAux = std::string("f");
    scene::setActive(genderPage, false);
    scene::setActive(namePage, true);
}

void MainMenu::buttonAceptWrite() {
    if (loading) return;
    click();
    scene::setActive(nameError, false);
    const std::string typed = nameInputFild ? nameInputFild->text : std::string();
    // A refused name returns before loading is set, so the player can correct it and try again
    // with the pop-up still open.
    if (!adminRace::acceptedName(typed)) {
        startRoutine(errorWrite());
        return;
    }
    loading = true;
    scene::scalePopUp(panelName, false);
    startRoutine(disableObject(panelName, scene::kPanelSeconds));
    if (Data::data) Data::data->saveCharacter(typed, genderAux);
}

// Shakes the name field around its anchor: with the anchor at x 100 it goes to 110, 90, 110, 90
// and back to 100. Measuring from the anchor, not from the field, keeps a second shake begun
// midway from shifting it for good.
Routine MainMenu::errorWrite() {
    scene::setActive(nameError, true);
    if (!nameInputFild || !pointName_T) co_return;
    GameObject* field = &nameInputFild->gameObject();
    const float x = pointName_T->position().x;
    for (float dx : {10.0f, -10.0f, 10.0f, -10.0f}) {
        world().tweens().moveX(field, x + dx, 0.05);
        co_await wait(0.05);
        co_await wait(0.05);
    }
    world().tweens().moveX(field, x, 0.05);
}

void MainMenu::newName() {
    // Lets the buttons work again after buttonAceptWrite had blocked them. The portraits are
    // redrawn too, since the gender picks their set.
    loading = false;
    const bool isMale = Data::gender == "m";
    scene::setSprite(bodyImage, bodyPortrait(bodyAux, isMale));
    scene::setSprite(headImage, headPortrait(headAux, isMale));
    scene::setActive(male, isMale);
    scene::setActive(female, !isMale);
    scene::setText(nameText, Data::name);
}

}  // namespace dh
