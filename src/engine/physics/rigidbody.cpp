/*
 * Keeps a body's settings and motion in fields while it is out of the Bullet world and passes them
 * on while it is in. Mass, kinematic and gravity changes are reported to the physics system, which
 * is known from the first enable on; damping, velocities, forces and impulses go straight to the
 * live body.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/wheel_raycaster.h"
#include "engine/physics/physics_system.h"

namespace dh {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Null until the first enable, so a body that was never enabled has nothing to unregister.
    if (system_) system_->bodyGone(*this);
}

void Rigidbody::setMass(float kg) {
    // The floor keeps the division by mass in addImpulse finite.
    mass_ = std::max(0.001f, kg);
    if (system_) system_->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    if (system_) system_->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    if (system_) system_->bodyChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::clamp(drag, 0.0f, 1.0f);
    if (body_) body_->setDamping(drag_, angularDrag_);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::clamp(drag, 0.0f, 1.0f);
    if (body_) body_->setDamping(drag_, angularDrag_);
}

Vec3 Rigidbody::velocity() const { return body_ ? toVec3(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (body_ && !kinematic_) body_->setLinearVelocity(toBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? toVec3(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (body_ && !kinematic_) body_->setAngularVelocity(toBt(w));
}

void Rigidbody::addForce(const Vec3& force) {
    if (body_)
        body_->applyCentralForce(toBt(force));
    else
        force_ += force;
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    if (kinematic_) return;
    // Without a live body the impulse turns into stored velocity at the current mass: 10 N s on 2
    // kg adds 5 units per second.
    if (body_)
        body_->applyCentralImpulse(toBt(impulse));
    else
        velocity_ += impulse / mass_;
}

void Rigidbody::onEnable() {
    system_ = &PhysicsSystem::install(world());
    system_->bodyWanted(*this, true);
}

void Rigidbody::onDisable() {
    if (system_) system_->bodyWanted(*this, false);
}

}  // namespace dh
