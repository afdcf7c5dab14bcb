#include "content/race_scene/steering_hint.h"

#include "content/characters/sprite_canvas.h"
#include "content/menu_scene/menu_sprites.h"
#include "content/menu_scene/menu_ui.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "race/tutorial.h"

namespace dh {
namespace {

// A hand pointing up with its index finger, white with a dark outline.
SpriteRef handSprite() {
    static const SpriteRef hand = [] {
        SpriteCanvas c(128, 128);
        const SpriteShape finger = capsuleShape({58, 66}, {58, 112}, 11);
        const SpriteShape palm = roundedBoxShape({66, 44}, {30, 30}, 14);
        SpriteShape knuckles = capsuleShape({74, 64}, {96, 64}, 10);
        const SpriteShape thumb = capsuleShape({38, 58}, {26, 76}, 10);
        const SpriteShape all = uniteShapes(uniteShapes(finger, palm), uniteShapes(knuckles, thumb));
        c.fill(grownShape(all, 4.0f), Vec4(0.1f, 0.1f, 0.12f, 1.0f));
        c.fill(all, Vec4(1.0f, 0.97f, 0.93f, 1.0f));
        c.fill(capsuleShape({70, 70}, {70, 56}, 1.5f), Vec4(0.6f, 0.55f, 0.5f, 1.0f));
        c.fill(capsuleShape({84, 70}, {84, 56}, 1.5f), Vec4(0.6f, 0.55f, 0.5f, 1.0f));
        return c.finish("race/hand");
    }();
    return hand;
}

}  // namespace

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
    hint->center = &ui.image(hint->controls, "center", {0, -75}, {110, 110}, handSprite())->gameObject();

    panel->setActive(false);
    return panel;
}

}  // namespace dh
