// The hit box of a car: a trigger collider tagged "shot" that missiles and the computer
// drivers' rays look for.
#pragma once

#include "engine/component.h"

namespace dh {

class CarVariables;

class objetive : public Component {
public:
    CarVariables* carVar = nullptr;  // asset: the car this hit box belongs to

    // Wrecks the car the hit box belongs to.
    void destroyCar();
};

}  // namespace dh
