/*
 * Takes a loot box through three taps and opens a loot bag with one, both gated by the touchable
 * flags in MainMenu. The counter moves picks the step, and each step starts tweens whose
 * completion tips the box back or, after the third tap, resets and hides it. Opening also clears
 * the menu's busy flag.
 */
#include "menu/box.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "menu/scene_ops.h"

namespace dh {
namespace {

constexpr float kLootVolume = 4.0f;
constexpr double kKnock = 0.1;  // seconds

void sound(const AudioClipRef& clip) {
    if (MainMenu* m = MainMenu::mainMenu) m->makeSound(clip, kLootVolume);
}

}  // namespace

void Box::onTap() {
    if (!MainMenu::touchableBox) return;
    switch (moves) {
        case 0:
            // Saved before move1 shifts the box, because move2 and reaload both work from this
            // pose.
            if (p0) {
                p0->setPosition(transform().position());
                p0->setRotation(transform().rotation());
            }
            move1();
            break;
        case 1: move2(); break;
        case 2:
            MainMenu::touchableBox = false;
            MainMenu::loading = false;
            move3();
            break;
        default: break;  // burst already
    }
}

void Box::move1() {
    moves = 1;
    sound(hitSound);
    TweenSystem& tweens = world().tweens();
    tweens.move(&gameObject(), transform().position() + Vec3(0.0f, 0.0f, 0.1f), kKnock);
    tweens.rotateTo(&gameObject(), transform().localEulerAngles() + Vec3(5.0f, -10.0f, 0.0f), kKnock)
        .onComplete([this] { moveD(); });
}

void Box::move2() {
    moves = 2;
    sound(hitSound);
    TweenSystem& tweens = world().tweens();
    const Vec3 at = transform().position();
    // Measured from the saved pose so that knocks do not add up: with p0 at z 2.0, both knocks aim
    // for 2.1, even when this tap lands mid-knock.
    const float z = p0 ? p0->position().z + 0.1f : at.z;
    tweens.move(&gameObject(), Vec3(at.x, at.y, z), kKnock);
    tweens.rotateTo(&gameObject(), transform().localEulerAngles() + Vec3(5.0f, 20.0f, 0.0f), kKnock)
        .onComplete([this] { moveD(); });
}

void Box::move3() {
    moves = 3;
    sound(hitSound);
    sound(openSound);
    MainMenu* m = MainMenu::mainMenu;
    if (m) {
        scene::setActive(m->confetiBox, true);
        scene::setActive(m->buttonNewCar, true);
    }
    // Hiding waits for the shrink to end; moves stays 3 until then.
    world().tweens().scaleTo(&gameObject(), Vec3(0.0f), 0.2).onComplete([this] { reaload(); });
    if (m && m->buttonNewCar) world().tweens().scaleTo(m->buttonNewCar, Vec3(1.0f, 1.0f, 0.0f), 0.3);
}

// Undoes the 5 degree tilt but keeps the turn: when each knock finishes first, y goes to -10, then
// +10.
void Box::moveD() {
    world().tweens().rotateTo(&gameObject(), transform().localEulerAngles() + Vec3(-5.0f, 0.0f, 0.0f), kKnock);
}

void Box::reaload() {
    moves = 0;
    if (p0) {
        transform().setPosition(p0->position());
        transform().setRotation(p0->rotation());
    }
    gameObject().setActive(false);
}

void Bag::onTap() {
    MainMenu* m = MainMenu::mainMenu;
    if (!MainMenu::touchableBag || !m) return;
    m->makeSound(openSound, kLootVolume);
    scene::setActive(m->confetiBag, true);
    world().tweens().scaleTo(&gameObject(), Vec3(0.0f), 0.2);
    MainMenu::touchableBag = false;
    MainMenu::loading = false;
    // Runs on the menu, not on the bag that is shrinking away.
    m->startRoutine(m->addNewBag());
}

}  // namespace dh
