/*
 * Makes a Bullet sphere from a radius kept at zero or above.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace dh {

void SphereCollider::setRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) const {
    // Radius 0.5 at scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(radius_ * std::max({scale.x, scale.y, scale.z}));
}

}  // namespace dh
