// Panel mechanics and navigation: slides to anchors, pop-ups, the deferred closes, the tab bar,
// Play and the close and back buttons, and the camera views.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"
#include "profile/data.h"
#include "vehicles/camera3th.h"

namespace dh {

// Moves the menu between its screens: panels slide to anchor points, pop-ups grow and shrink, and
// the camera is given a new view. A panel is switched on before it slides in and switched off by
// disableObject after it slid out. That wait sets transition, which makes ButtonPlay and
// ButtonCancelPanel1 ignore presses until it ends. buttonsPanel changes the tab, leaves at most
// one of the three timer flags set for the clock and undoes a character preview. A slide without a
// panel or an anchor does nothing.
void MainMenu::slideX(GameObject* panel, const Transform* anchor, double seconds) {
    if (panel && anchor) world().tweens().moveX(panel, anchor->position().x, seconds);
}

void MainMenu::slideY(GameObject* panel, const Transform* anchor, double seconds) {
    if (panel && anchor) world().tweens().moveY(panel, anchor->position().y, seconds);
}

// Switched on first, since the growing would not be seen on an inactive object.
void MainMenu::openPopUp(GameObject* popUp) {
    scene::setActive(popUp, true);
    scene::scalePopUp(popUp, true);
}

// Slides the side panel out and switches it off once the slide has had its time.
void MainMenu::sidePanelAway() {
    slideX(panel2, pointSPanel_Out);
    startRoutine(disableObject(panel2, scene::kPanelSeconds));
}

// Switches obj off when the wait ends, whatever happened to it meanwhile. Whoever shows the same
// object again has to do so after that moment, as changePanel2 does.
Routine MainMenu::disableObject(GameObject* obj, double time) {
    transition = true;
    co_await wait(time);
    scene::setActive(obj, false);
    transition = false;
}

Routine MainMenu::changePanel2(int number, double time) {
    slideX(panel2, pointSPanel_Out, time);
    // The extra 0.1 s lets the slide out finish, and also a disableObject of the same length
    // started earlier by sidePanelAway; without it that one could switch the panel off after it
    // was shown here.
    co_await wait(time + 0.1);
    scene::setActive(panel2, true);
    scene::setActive(panelRace2, false);
    scene::setActive(panelLoot2, false);
    scene::setActive(panelSeason2, false);
    // The number picks the card: 0 race, 1 loot, 2 season. Any other value slides in a panel with
    // all three hidden.
    if (number == 0) scene::setActive(panelRace2, true);
    if (number == 1) scene::setActive(panelLoot2, true);
    if (number == 2) scene::setActive(panelSeason2, true);
    slideX(panel2, pointSPanel_In, time);
}

void MainMenu::changePoint(int i) {
    // An unknown view leaves the camera as it is.
    if (i < 0 || i >= kViews) return;
    changePoint(points[static_cast<std::size_t>(i)], targets[static_cast<std::size_t>(i)]);
}

// Point and target are replaced together, so the camera does not stand at one view while aiming at
// another.
void MainMenu::changePoint(Transform* newPoint, Transform* newTarget) {
    if (!camera) return;
    camera->point = newPoint;
    camera->target = newTarget;
}

// The selected tab is 110 high and sits at the "on" anchor, the others are 120 high at the "off"
// one. Just y is taken from the anchor, so the tabs keep their places along the bar.
void MainMenu::layOutTabBar(int selected) {
    for (int i = 0; i < kTabs; ++i) {
        GameObject* button = buttons[static_cast<std::size_t>(i)];
        if (!button) continue;
        const bool on = i == selected;
        if (auto* rect = button->getComponent<UiRect>()) rect->size = on ? Vec2(240.0f, 110.0f) : Vec2(240.0f, 120.0f);
        const Transform* anchor = on ? pointButton_On : pointButton_Off;
        if (!anchor) continue;
        Vec3 p = button->transform().position();
        p.y = anchor->position().y;
        button->transform().setPosition(p);
    }
}

void MainMenu::buttonsPanel(int number) {
    // Pressing the open tab again does nothing, not even a click.
    if (number < 0 || number >= kTabs || number == buttonsNumber) return;
    click();
    buttonsNumber = number;
    layOutTabBar(number);
    // The clock serves the first flag it finds set, so an old one left on could hide the new tab's
    // display.
    timerLevel = timerOffer = timerSeason = false;
    scene::setActive(panelRace, false);
    scene::setActive(panelLoot, false);
    scene::setActive(panelSeason, false);
    scene::setActive(panelTop, false);
    restoreCharacter();
    switch (number) {
        case 0:
            scene::setActive(panelRace, true);
            // Set before toDaysLevel, which clears it again if the level is already open.
            timerLevel = true;
            // At once, as Play does: an open level would otherwise refuse the car choice until
            // the next tick.
            toDaysLevel();
            startRoutine(changePanel2(0, scene::kPanelSeconds));
            changePoint(0);
            break;
        case 1:
            scene::setActive(panelLoot, true);
            sidePanelAway();
            nextLootPanel();
            break;
        case 2:
            scene::setActive(panelSeason, true);
            timerSeason = true;
            toDaysSeason();
            fillSeasonCard();
            startRoutine(changePanel2(2, scene::kPanelSeconds));
            changePoint(0);
            orederTable2();
            break;
        default:
            scene::setActive(panelTop, true);
            if (Data::data) Data::data->ReadTops();
            sidePanelAway();
            changePoint(0);
            break;
    }
    buttonCancelPanelBuy(false);
    buttonCancelWrite(false);
}

void MainMenu::ButtonPlay() {
    // Without hasFirst the button leads to the tutorial race instead, ahead of the transition
    // test.
    if (!hasFirst()) {
        startTutorialRace();
        return;
    }
    if (transition) return;
    click();
    scene::setActive(panel1, true);
    scene::setActive(panel2, true);
    scene::setActive(panelRace, true);
    scene::setActive(panelRace2, true);
    scene::setActive(panelLoot, false);
    scene::setActive(panelSeason, false);
    scene::setActive(panelTop, false);
    scene::setActive(panelLoot2, false);
    scene::setActive(panelSeason2, false);
    refreshLevelCard();
    slideX(panel1, pointMPanel_In);
    slideX(panel2, pointSPanel_In);
    slideY(panelMain, pointMenu_Out);
    // The race tab is what Play shows, so it is recorded as the open one; buttonsPanel compares
    // against this.
    buttonsNumber = 0;
    timerLevel = true;
    toDaysLevel();
    layOutTabBar(0);
    startRoutine(disableObject(panelMain, scene::kPanelSeconds));
}

void MainMenu::ButtonCancelPanel1() {
    if (transition) return;
    click();
    // ButtonPlay had switched the main panel off after its slide, so it is switched on before
    // sliding back.
    scene::setActive(panelMain, true);
    // Stops the display updates; time itself goes on in the clock.
    timerLevel = timerOffer = timerSeason = false;
    slideX(panel1, pointMPanel_Out);
    slideX(panel2, pointSPanel_Out);
    slideY(panelMain, pointMenu_In);
    startRoutine(disableObject(panel1, scene::kPanelSeconds));
    startRoutine(disableObject(panel2, scene::kPanelSeconds));
    buttonCancelWrite(false);
    changePoint(0);
}

void MainMenu::ButtonRewardReady() {
    if (loading) return;
    click();
    scene::scalePopUp(panelReward, false);
    startRoutine(disableObject(panelReward, scene::kPanelSeconds));
    scene::setActive(panelMain, true);
    sidePanelAway();
    slideY(panelMain, pointMenu_In);
}

void MainMenu::buttonCancelPanelBuy(bool clicS) {
    // Makes the call harmless when the pop-up is closed, so page and tab changes can make it
    // without asking. They pass false to close without a sound.
    if (!scene::isActive(panelInfo)) return;
    if (clicS) click();
    // The pages go with the pop-up; a pop-up opened again before then keeps its new page.
    scene::scalePopUp(panelInfo, false, scene::kPanelSeconds, [this] {
        for (GameObject* o : {panelInfo, buyBox1, buyBox2, buyBag, buyVip, fullItems, unlockBox})
            scene::setActive(o, false);
    });
}

// Closes the name pop-up without saving; the typed text is cleared by buttonWrite at the next
// opening.
void MainMenu::buttonCancelWrite(bool s) {
    if (!scene::isActive(panelName)) return;
    if (s) click();
    scene::scalePopUp(panelName, false);
    startRoutine(disableObject(panelName, scene::kPanelSeconds));
}

}  // namespace dh
