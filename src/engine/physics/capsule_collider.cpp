/*
 * Makes a Bullet capsule from a radius, a full height and an axis at the object's scale; the
 * setters store their value first and then call shapeChanged.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace dh {

void CapsuleCollider::setRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = std::max(0.0f, height);
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) const {
    const int axis = static_cast<int>(direction_);
    // The radius scales with the larger of the two cross axes, the length with the capsule's own.
    const float along = scale[axis];
    // The remainder picks the other two axes: for Y (1) they are 2 and 0.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = radius_ * across;
    // Bullet wants the length between the cap centres: height 2 and radius 0.5 give 2 - 1 = 1,
    // while height 0.8 would give -0.2 and is held at 0.
    const float cylinder = std::max(0.0f, height_ * along - 2.0f * r);
    switch (direction_) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

}  // namespace dh
