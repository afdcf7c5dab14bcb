// A sphere of `radius` (before the object's scale; the largest scale axis counts).
#pragma once

#include "engine/physics/collider.h"

namespace dh {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace dh
