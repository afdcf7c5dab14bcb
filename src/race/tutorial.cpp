#include "race/tutorial.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween_system.h"
#include "engine/world.h"
#include "race/admin_race.h"

namespace dh {

void tutorial::awake() {
    bindCall("moverL", [this] { moverL(); });
    bindCall("moverR", [this] { moverR(); });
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
    if (!center || !controls || !controls->activeInHierarchy()) return;
    swingTo(centerF - kSwing, kFullSwing, "moverR");
}

void tutorial::moverR() {
    if (!center || !controls || !controls->activeInHierarchy()) return;
    swingTo(centerF + kSwing, kFullSwing, "moverL");
}

void tutorial::onPointerDown(const PointerEvent&) {
    if (!enabled()) return;
    Component* owner = adminRace::admin ? static_cast<Component*>(adminRace::admin) : this;
    owner->startRoutine(diseable());
}

Routine tutorial::diseable() {
    setEnabled(false);
    GameObject* panel = &gameObject();
    world().tweens().scaleTo(panel, Vec3(0.0f), 0.1);
    co_await wait(0.2);
    panel->setActive(false);
    co_await wait(0.8);
    if (controls) controls->setActive(false);
}

}  // namespace dh
