// The first race ends with the tutorial pages and the choice of gender and name instead of a
// saved result; storing "first" makes every later race a normal one.
#include "engine/tween_system.h"
#include "engine/ui/input_field.h"
#include "engine/world.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "race/admin_race.h"

namespace dh {

// Accepts 3 to 12 ASCII letters and digits: "abc" passes, while "ab" and "a b" do not. The test
// goes byte by byte, so accented letters in UTF-8 are refused.
bool adminRace::acceptedName(const std::string& n) {
    if (n.size() < 3 || n.size() > 12) return false;
    for (char c : n) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

// Started by winE() in place of Save() when hasFirst() is false. It opens the first page, and from
// there the buttons lead on: second page, gender, name.
Routine adminRace::winTutorial() {
    if (labelScore)
        world().tweens().moveLocalY(labelScore, labelScore->transform().localPosition().y + 200.0f, 0.5);
    co_await wait(1.0);
    scene::setActive(panelTutorial, true);
    scene::setActive(panelTutorial2, true);
    scene::scalePopUp(panelTutorial, true);
}

void adminRace::buttonTutorial2() {
    playClick();
    scene::setActive(panelTutorial2, false);
    scene::setActive(panelTutorial3, true);
}

void adminRace::buttonTutorial3() {
    playClick();
    scene::setActive(panelTutorial3, false);
    scene::setActive(panelGender, true);
}

// The choice is only held in genderTuto here; the name step that follows completes the tutorial.
void adminRace::buttonGenderM() {
    playClick();
    Data::genderTuto = std::string("m");  // not a literal: GCC 12 -O3 warns falsely (-Wrestrict)
    scene::setActive(panelGender, false);
    scene::setActive(panelName, true);
}

void adminRace::buttonGenderF() {
    playClick();
    Data::genderTuto = std::string("f");
    scene::setActive(panelGender, false);
    scene::setActive(panelName, true);
}

// Last step of the tutorial. A refused name shakes the field and leaves the panel open for another
// try; nothing is stored until a name is accepted.
void adminRace::buttonSaveName() {
    playClick();
    const std::string typed = nameInputFild ? nameInputFild->text : std::string();
    if (!acceptedName(typed)) {
        startRoutine(errorWrite());
        return;
    }
    scene::setActive(panelName, false);
    Data::nameTuto = typed;
    if (GameServices* services = GameServices::of(world())) {
        services->settings().setInt("first", 1);
        // Written out before the scene change begins, so the finished tutorial is on record before
        // the race is left.
        services->settings().save();
    }
    Data::initialized = false;
    scene::setActive(panelTutorial, false);
    // Starts the load directly because loadMenu() would refuse: winE() cleared ready, and on this
    // path no saved result sets it again.
    startRoutine(loadLevel());
}

// Shakes the name field sideways. The resting x comes from pointName, not from the field, so a
// shake begun during another still ends in the right place. With a rest at 40 the field goes to
// 50, 30, 50, 30 and back to 40.
Routine adminRace::errorWrite() {
    if (!nameInputFild || !pointName) co_return;
    GameObject* field = &nameInputFild->gameObject();
    const float x = pointName->localPosition().x;
    const float y = field->transform().localPosition().y;
    for (float dx : {10.0f, -10.0f, 10.0f, -10.0f}) {
        world().tweens().moveLocal(field, Vec3(x + dx, y, 0.0f), 0.05);
        // The two waits together last twice as long as the move, so each move has ended before the
        // next begins.
        co_await wait(0.05);
        co_await wait(0.05);
    }
    world().tweens().moveLocal(field, Vec3(x, y, 0.0f), 0.05);
}

}  // namespace dh
