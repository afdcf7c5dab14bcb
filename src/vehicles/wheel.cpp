#include "vehicles/wheel.h"

#include "engine/transform.h"
#include "engine/world.h"
#include "vehicles/car_variables.h"

namespace dh {

void wheel::update() {
    if (!carVar) return;
    // Spins with the speed cap, not the actual speed: it keeps turning while the car stands.
    const float degrees = static_cast<float>(world().deltaTime()) * carVar->maxVelocity * kSpin;
    transform().rotateLocal(Vec3(degrees, 0.0f, 0.0f));
}

}  // namespace dh
