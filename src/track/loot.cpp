/*
 * Gives a car its power, hides the pickup and brings it back after a wait. The trigger's enabled
 * state doubles as the "available" flag: onTriggerEnter switches it off and reStart() switches it
 * on.
 */
#include "track/loot.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "race/admin_race.h"
#include "vehicles/candidates.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_variables.h"

namespace dh {

void Loot::start() {
    audioSource = gameObject().getComponent<AudioSource>();
    candidates = gameObject().getComponent<Candidates>();
    trigger_ = gameObject().getComponent<Collider>();
}

void Loot::onTriggerEnter(Collider& other) {
    // Two cars may enter in one physics step: the first takes it.
    if (!other.gameObject().compareTag("Car") || (trigger_ && !trigger_->enabled())) return;
    auto* car = other.gameObject().getComponent<CarVariables>();
    if (!car) return;
    if (takeLoot) world().instantiate(takeLoot, transform().position(), transform().rotation());
    if (visual) visual->setActive(false);
    if (audioSource && lootSound) audioSource->playOneShot(lootSound, 0.2f);
    // Only the visual and the trigger go off; the object stays active to play the sound and run
    // reStart().
    if (trigger_) trigger_->setEnabled(false);

    carVariables = car;
    ++car->tally.pickups;
    // Without a race controller the player's car gets neither power nor points, and it must not
    // fall through to the computer car's branch.
    if (car->player && adminRace::admin) {
        startRoutine(adminRace::admin->playerLoot());
        adminRace::admin->updateScore(kPoints);
    } else if (!car->player) {
        startRoutine(car->randomLoot());
    }
    // Whoever was heading for this pickup gives it up.
    if (candidates && candidates->taken && candidates->carAi) candidates->carAi->stopCheking();
    // Comes after stopCheking(), because reStart() clears the carAi pointer that call needs.
    startRoutine(reStart());
}

Routine Loot::reStart() {
    if (candidates) {
        candidates->taken = false;
        candidates->carAi = nullptr;
    }
    co_await wait(kRecharge);
    if (visual) visual->setActive(true);
    if (trigger_) trigger_->setEnabled(true);
}

}  // namespace dh
