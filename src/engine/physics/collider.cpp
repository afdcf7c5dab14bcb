/*
 * Stores a collider's settings and reports changes to the physics system, which does the placing.
 * system_ is null until the first onEnable, so setters called earlier only store their values.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/physics_system.h"

namespace dh {

Collider::Collider() = default;

Collider::~Collider() {
    if (system_) system_->colliderGone(*this);
}

void Collider::setTrigger(bool trigger) {
    // An unchanged value returns early, sparing the collider a needless rejoin.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    shapeChanged();
}

void Collider::setRestitution(float restitution) {
    restitution_ = std::clamp(restitution, 0.0f, 1.0f);
    shapeChanged();
}

void Collider::appendWorldTriangles(std::vector<Vec3>&, std::vector<int>&) const {}

void Collider::onEnable() {
    system_ = &PhysicsSystem::install(world());
    system_->colliderWanted(*this, true);
}

void Collider::onDisable() {
    // system_ stays set here, so changes made while disabled, and the destructor, still reach the
    // system.
    if (system_) system_->colliderWanted(*this, false);
}

void Collider::shapeChanged() {
    if (system_) system_->colliderChanged(*this);
}

}  // namespace dh
