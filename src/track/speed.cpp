/*
 * Boosts a car and records this pad in the car, so the memory of the last pad is kept for each
 * car.
 */
#include "track/speed.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "vehicles/car_variables.h"

namespace dh {

void Speed::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Car")) return;
    auto* car = other.gameObject().getComponent<CarVariables>();
    if (!car) return;
    carvariables = car;
    // For pads A, A, B, A the car is boosted, refused, boosted and boosted.
    if (car->speed == &gameObject()) return;
    if (turbo)
        car->changeVelocityTurbo(2.0f, 1.5f);
    else
        car->changeVelocity(0.5f, 1.5f);
    car->speed = &gameObject();
}

}  // namespace dh
