#include "vehicles/camera3th.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/transform.h"

namespace dh {

void Camera3th::fixedUpdate() {
    const float dt = static_cast<float>(Clock::kFixedStep);
    Transform& self = transform();
    // Turn first, from where the camera is now; then move.
    if (target) {
        const Quat look = lookRotation(target->position() - self.position(), kUp);
        self.setRotation(slerp(self.rotation(), look, std::min(1.0f, dt * velocityAg)));
    }
    if (point) {
        const Vec3 p = self.position();
        self.setPosition(p + (point->position() - p) * std::min(1.0f, dt * velocity));
    }
}

}  // namespace dh
