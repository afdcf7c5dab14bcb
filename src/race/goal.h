// The finish line: a trigger that counts a car as finished once it has entered every route
// section of the race (its progress equals adminRace::positions).
#pragma once

#include <functional>

#include "engine/component.h"

namespace dh {

class CarVariables;

class Goal : public Component {
public:
    CarVariables* carvariables = nullptr;  // the car state that last entered
    // Development runs and tests: told of every car counted as finished, as it is counted.
    std::function<void(CarVariables&)> onFinish;

    void onTriggerEnter(Collider& other) override;
    // The finish rule for one object entering the line; the trigger hook calls it.
    void enter(GameObject& other);
};

}  // namespace dh
