// A ramp marker: a trigger across the road that sets a car's `ramp` flag where a ramp begins
// (activate true) and clears it where it ends (activate false).
#pragma once

#include "engine/component.h"

namespace dh {

class CarVariables;
class Collider;

class Ramp : public Component {
public:
    bool activate = false;                 // scene: the value given to the car's ramp flag
    CarVariables* carvariables = nullptr;  // the car that touched it last

    void onTriggerEnter(Collider& other) override;
};

}  // namespace dh
