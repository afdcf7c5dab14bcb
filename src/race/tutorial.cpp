/*
 * Swings the hand by a chain of delayed calls: each swing starts a tween and books the opposite
 * one by name for the moment it ends. The names must match those bound in awake.
 */
#include "race/tutorial.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/world.h"

namespace dh {

void tutorial::awake() {
    bindCall("moverL", [this] { moverL(); });
    bindCall("moverR", [this] { moverR(); });
    bindCall("hidePanel", [this] { gameObject().setActive(false); });
    bindCall("hideControls", [this] {
        if (controls) controls->setActive(false);
    });
}

void tutorial::onEnable() {
    if (!center) return;
    centerF = center->transform().localPosition().x;
    swingTo(centerF + kSwing, kHalfSwing, "moverL");
}

void tutorial::swingTo(float x, double seconds, const char* next) {
    world().tweens().moveLocalX(center, x, seconds);
    invoke(next, seconds);
}

void tutorial::moverL() {
    // Returning without a new swing ends the chain; onEnable starts it afresh.
    if (!center || !controls || !controls->activeInHierarchy()) return;
    swingTo(centerF - kSwing, kFullSwing, "moverR");
}

void tutorial::moverR() {
    if (!center || !controls || !controls->activeInHierarchy()) return;
    swingTo(centerF + kSwing, kFullSwing, "moverL");
}

void tutorial::onPointerDown(const PointerEvent&) {
    if (enabled()) diseable();
}

void tutorial::diseable() {
    // Disabling first makes further taps do nothing, as onPointerDown tests enabled().
    setEnabled(false);
    world().tweens().scaleTo(&gameObject(), Vec3(0.0f), 0.1);
    invoke("hidePanel", 0.2);
    invoke("hideControls", 1.0);
}

}  // namespace dh
