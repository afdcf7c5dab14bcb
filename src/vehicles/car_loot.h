// The power a car holds. Values are part of the car state's contract (32-bit).
#pragma once

#include <cstdint>

namespace dh {

enum class CarLoot : std::int32_t {
    empty = 0,       // no power
    oil = 1,         // can drop an oil slick behind the car
    ammunition = 2,  // can fire one missile
    speed = 3,       // can fire one turbo
};

}  // namespace dh
