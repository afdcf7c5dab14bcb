/*
 * Switches a group of spawners off and on again when the player's own car enters; other cars are
 * ignored.
 */
#include "track/active_spawner.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"

namespace dh {

void ActiveSpawner::onTriggerEnter(Collider& other) {
    const adminRace* race = adminRace::admin;
    if (!race || !race->player || &other.gameObject() != &race->player->gameObject() || changin) return;
    startRoutine(create());
}

Routine ActiveSpawner::create() {
    if (changin) co_return;
    changin = true;
    if (spawner) spawner->setActive(false);
    co_await wait(kOff);
    if (spawner) spawner->setActive(true);
    changin = false;
}

}  // namespace dh
