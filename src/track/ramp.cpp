/*
 * Copies the marker's `activate` value to each car that enters; the flag holds until another
 * marker changes it.
 */
#include "track/ramp.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "vehicles/car_variables.h"

namespace dh {

void Ramp::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Car")) return;
    auto* car = other.gameObject().getComponent<CarVariables>();
    if (!car) return;
    carvariables = car;
    car->ramp = activate;
}

}  // namespace dh
