// A box: `size` is the full edge length per local axis, before the object's scale.
#pragma once

#include "engine/physics/collider.h"

namespace dh {

class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace dh
