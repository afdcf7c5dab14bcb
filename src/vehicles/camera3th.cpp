#include "vehicles/camera3th.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/transform.h"
#include "engine/world.h"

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
    keepOutOfCars();
}

void Camera3th::snap() {
    Transform& self = transform();
    if (point) self.setPosition(point->position());
    if (target) self.setRotation(lookRotation(target->position() - self.position(), kUp));
    keepOutOfCars();
}

void Camera3th::keepOutOfCars() {
    if (!followed || !target) return;
    Transform& self = transform();
    const Vec3 from = target->position();
    const Vec3 back = self.position() - from;
    const float length = glm::length(back);
    if (length < 1e-3f) return;
    RaycastHit hit;
    if (!Physics::raycast(world(), from, back / length, length + kCarClearance, hit, Physics::kDefaultRaycastLayers, followed))
        return;
    if (!hit.gameObject) return;
    const bool car = hit.gameObject->compareTag("Car") || hit.gameObject->compareTag("shot");
    // A bridge's deck over the followed car (its underside or its side): the camera comes down
    // under it rather than rise through it. Walls and kerbs stay below kOverhead.
    const bool deck = !car && hit.point.y > from.y + kOverhead &&
                      (hit.gameObject->compareTag("obstacle") || hit.gameObject->compareTag("road"));
    if (!car && !deck) return;
    // A car right at the point looked at (side by side, touching) would pull the camera into
    // the cars: better to look past it from where the camera is.
    if (car && hit.distance < kNearestPull) return;
    self.setPosition(from + back / length * std::max(hit.distance - kCarClearance, kCarClearance));
}

}  // namespace dh
