// A speed pad: a trigger across part of the road. A normal pad gives +0.5 speed cap for 1.5 s, a
// turbo pad +2 for 1.5 s with the short turbo sound; the same pad never boosts a car twice in a
// row (it must meet another pad first).
#pragma once

#include "engine/component.h"

namespace dh {

class CarVariables;
class Collider;

class Speed : public Component {
public:
    CarVariables* carvariables = nullptr;  // the car that touched it last
    bool turbo = false;                    // scene: a turbo pad

    void onTriggerEnter(Collider& other) override;
};

}  // namespace dh
