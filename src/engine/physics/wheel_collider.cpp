/*
 * Passes a wheel's enabling, disabling and destruction on to the world's physics system, and
 * answers pose and spin queries from state kept in the component.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/math.h"
#include "engine/physics/physics_system.h"

namespace dh {

WheelCollider::~WheelCollider() {
    // A wheel that was never enabled has no system_, hence nothing to withdraw.
    if (system_) system_->wheelGone(*this);
}

void WheelCollider::onEnable() {
    system_ = &PhysicsSystem::install(world());
    system_->wheelWanted(*this, true);
}

void WheelCollider::onDisable() {
    if (system_) system_->wheelWanted(*this, false);
}

float WheelCollider::rotationDegrees() const { return wrapDegrees(glm::degrees(spinRadians_)); }

bool WheelCollider::worldPose(Vec3& position, Quat& rotation) const {
    if (!attached_ || index_ < 0) return false;
    if (poseStale_ && system_) system_->placeWheelPose(*this);
    position = posePosition_;
    rotation = poseRotation_;
    return true;
}

}  // namespace dh
