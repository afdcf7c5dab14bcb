/*
 * Assembles a translucent panel on the given canvas and gives the component on it the two objects
 * it works with: the group that holds the words, line and arrows, and the hand. The panel comes
 * back inactive, so the caller has to activate the returned object before any of it shows.
 */
#include "content/race_scene/steering_hint.h"

#include "content/menu_scene/menu_sprites.h"
#include "content/menu_scene/menu_ui.h"
#include "content/race_scene/race_icons.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "race/tutorial.h"

namespace dh {

GameObject* buildSteeringHint(World& w, GameObject* canvas) {
    MenuUi ui(w);
    GameObject* panel = ui.panel(canvas, "panelTutorial1", {960, 300}, {980, 300}, {0.0f, 0.0f, 0.0f, 0.45f}, 40);
    auto* hint = panel->addComponent<tutorial>();

    hint->controls = ui.group(panel, "controls", {0, 0}, {980, 300});
    ui.text(hint->controls, "hint", {0, 100}, {900, 70}, "Drag left and right to steer", 52);
    ui.text(hint->controls, "tap", {0, 50}, {900, 40}, "Tap here when you are ready", 30, {0.85f, 0.88f, 0.92f, 1.0f});
    ui.image(hint->controls, "line", {0, -20}, {520, 10}, nullptr, {1, 1, 1, 0.6f});
    ui.image(hint->controls, "left", {-300, -20}, {70, 70}, ui.sprites.arrowLeft);
    ui.image(hint->controls, "right", {300, -20}, {70, 70}, ui.sprites.arrowRight);
    // The hand shares the group with the line and sits 55 units below it.
    hint->center = &ui.image(hint->controls, "center", {0, -75}, {110, 110}, raceIcons().hand)->gameObject();

    panel->setActive(false);
    return panel;
}

}  // namespace dh
