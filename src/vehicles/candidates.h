// Target marker on every pickup and zombie: computer cars claim it as a temporary target so that
// no two of them chase the same one.
#pragma once

#include "engine/component.h"

namespace dh {

class CarAI;

class Candidates : public Component {
public:
    bool taken = false;     // a computer car has claimed this object
    CarAI* carAi = nullptr; // the driver that claimed it, or nullptr
};

}  // namespace dh
