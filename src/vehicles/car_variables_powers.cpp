// The powers a car can hold and use: drawn after a pickup, dropped, fired, and the stun of a
// slick. The pickup, missile and slick objects themselves live with the track objects.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "track/missile.h"
#include "track/oil.h"
#include "vehicles/candidates.h"
#include "vehicles/car_variables.h"

namespace dh {

Routine CarVariables::randomLoot() {
    co_await wait(2.5);
    carloot = static_cast<CarLoot>(world().random().range(1, 3));
}

Routine CarVariables::throwOil(float time) {
    // A delayed use never fires a power the car has meanwhile used or lost.
    if (carloot != CarLoot::oil) co_return;
    carloot = CarLoot::empty;
    co_await wait(time);
    powerOil();
}

void CarVariables::powerOil() {
    if (!Oil || !oilSpawner) return;
    GameObject* made = world().instantiate(Oil, oilSpawner->position(), oilSpawner->rotation());
    ++tally.slicks;
    if (auto* slick = made ? made->getComponent<dh::oil>() : nullptr) {
        slick->origin = this;
        slick->player = player;
    }
}

void CarVariables::powerMissile() {
    if (!Missile || !missileSpawner) return;
    GameObject* made = world().instantiate(Missile, missileSpawner->position(), missileSpawner->rotation());
    ++tally.missiles;
    if (auto* shot = made ? made->getComponent<missile>() : nullptr) {
        shot->origin = this;
        shot->player = player;
    }
}

Routine CarVariables::turbo(float time) {
    if (carloot != CarLoot::speed) co_return;
    carloot = CarLoot::empty;
    co_await wait(time);
    ++tally.turbos;
    changeVelocityTurbo(2.0f, 2.0f);
}

Routine CarVariables::crashOil() {
    oil = true;
    if (stuned) stuned->setActive(true);
    co_await wait(4.0);
    if (stuned) stuned->setActive(false);
    oil = false;
}

Routine CarVariables::changeTargetShoot(Transform* enemy) {
    // The aim is a temporary target, so the route waypoint comes back right after the shot.
    if (!tempTarget) {
        targetAux = target;
    } else if (target) {
        // A detour in progress is given up: free its marker for the other drivers.
        if (auto* marker = target->gameObject().getComponent<Candidates>()) {
            marker->carAi = nullptr;
            marker->taken = false;
        }
    }
    target = enemy;
    tempTarget = true;
    aiming = true;
    carloot = CarLoot::empty;
    const int k = world().random().range(1, 7);
    co_await wait(1.2 - 0.1 * k);
    powerMissile();
    // A respawn or the finish may have ended the aim already; then leave whatever came since.
    if (aiming) realTarget();
}

}  // namespace dh
