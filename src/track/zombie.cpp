/*
 * Runs a zombie as a loop of delayed calls: destination() picks a nearby point, walk() polls until
 * it is reached, then an idle wait leads back to destination(). A car's hit or the spawner's
 * switch-off ends it in destroy(). Calls still pending then find `alive` false and stop the loop.
 */
#include "track/zombie.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "race/admin_race.h"
#include "track/spawner.h"
#include "vehicles/candidates.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_variables.h"

namespace dh {

void zombie::awake() {
    bindCall("destination", [this] { destination(); });
    bindCall("walk", [this] { walk(); });
}

void zombie::start() {
    if (killed_) return;  // its spawner was switched off before its first frame
    alive = true;
    agent = gameObject().getComponent<NavAgent>();
    animator = gameObject().getComponentInChildren<Animator>();
    audioSurce = gameObject().getComponent<AudioSource>();
    candidates = gameObject().getComponent<Candidates>();
    trigger_ = gameObject().getComponent<Collider>();
    time = idleWait();
    invoke("destination", time);
}

// Gives whole seconds from 5 to 14: a draw of 137 becomes 13.7, then 13. Only a draw of exactly
// 140 gives 14.
float zombie::idleWait() { return std::floor(static_cast<float>(world().random().range(50, 140)) / 10.0f); }

void zombie::destination() {
    if (!alive) return;
    const Vec3 at = transform().position();
    x = at.x + static_cast<float>(world().random().range(-100, 100)) / 100.0f;
    z = at.z + static_cast<float>(world().random().range(-100, 100)) / 100.0f;
    // The target lies within 1 unit on each axis and keeps the current height, which walk() leaves
    // out of its arrival test.
    newPosition = Vec3(x, at.y, z);
    if (agent) agent->setDestination(newPosition);
    walk();
}

void zombie::walk() {
    if (!alive) return;
    const Vec3 at = transform().position();
    const bool there = std::fabs(at.x - newPosition.x) <= kArrived && std::fabs(at.z - newPosition.z) <= kArrived;
    // A point off the mesh is walked toward as far as the mesh goes: standing at the end of the
    // path counts as arrived, or it would walk on the spot for ever.
    const bool stopped = !agent || agent->arrived();
    if (there || stopped) {
        if (animator) animator->setBool(adminRace::walk, false);
        time = idleWait();
        invoke("destination", time);
    } else {
        if (animator) animator->setBool(adminRace::walk, true);
        invoke("walk", kWalkPoll);
    }
}

void zombie::onTriggerEnter(Collider& other) {
    if (!alive || !other.gameObject().compareTag("Car")) return;
    auto* car = other.gameObject().getComponent<CarVariables>();
    if (!car) return;
    Random& random = world().random();
    if (audioSurce) {
        const AudioClipRef& impact = bloodSound[static_cast<std::size_t>(random.range(0, 2))];
        if (impact) audioSurce->playOneShot(impact, 0.6f);
        if (random.range(0, 1) == 1) {
            const AudioClipRef& groan = zombieSound[static_cast<std::size_t>(random.range(0, 3))];
            if (groan) audioSurce->playOneShot(groan, 2.0f);
        }
    }
    if (blood) world().instantiate(blood, transform().position(), transform().rotation());
    car->changeVelocity(1.0f, 2.0f);
    ++car->tally.zombies;
    if (car->player && adminRace::admin) adminRace::admin->updateScore(kPoints);
    // Clears `alive`, so a second car entering in the same step is ignored.
    destroy();
}

// May run before start(), when the component pointers are still null; that is why the collider is
// looked up again here. `killed_` then keeps start() from bringing the zombie to life.
void zombie::destroy() {
    alive = false;
    killed_ = true;
    if (visual) visual->setActive(false);
    if (!trigger_) trigger_ = gameObject().getComponent<Collider>();
    if (trigger_) trigger_->setEnabled(false);
    if (agent) {
        agent->resetPath();
        agent->setEnabled(false);  // dead zombies cost nothing per step
    }
    // Clears the spawner's record only if it still names this zombie, so that a dead one cannot
    // wipe the entry of its successor.
    if (origin && origin->zombie == this) {
        origin->zombie = nullptr;
        origin->done = false;
    }
    if (candidates && candidates->taken && candidates->carAi) candidates->carAi->stopCheking();
}

}  // namespace dh
