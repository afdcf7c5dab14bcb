/*
 * Turns an entry into the finish trigger into a finish. A car with the full progress moves from
 * the running list to the winners, starts its finish routine and has its driver switched off. The
 * player's car also reports the finish to the race.
 */
#include "race/goal.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "race/admin_race.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"

namespace dh {

void Goal::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

void Goal::enter(GameObject& other) {
    if (!other.compareTag("Car")) return;
    adminRace* race = adminRace::admin;
    CarVariables* car = other.getComponentInParent<CarVariables>();
    if (!race || !car) return;
    carvariables = car;
    // `win` lets a car count once, however often it enters again.
    if (car->position != static_cast<float>(race->positions) || car->win) return;
    car->win = true;
    // The order of this list is the finishing order: RaceHud::placeOf takes index + 1 as the
    // place.
    race->winers.push_back(car);
    auto& running = race->carsRuning;
    running.erase(std::remove(running.begin(), running.end(), car), running.end());
    car->startRoutine(car->FinishRace());
    if (onFinish) onFinish(*car);
    if (!car->player) {
        if (auto* driver = car->gameObject().getComponent<CarAI>()) driver->setEnabled(false);
        return;
    }
    car->player = false;
    if (auto* steering = car->gameObject().getComponent<CarController>()) {
        steering->setEnabled(false);
        steering->muteWheelsSound();
    }
    if (auto* driver = car->gameObject().getComponent<CarAI>()) driver->setEnabled(false);  // the autopilot
    race->playerFinished();
}

}  // namespace dh
