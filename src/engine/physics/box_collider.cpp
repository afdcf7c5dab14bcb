#include "engine/physics/box_collider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/game_object.h"
#include "engine/physics/bullet_convert.h"

namespace dh {

void BoxCollider::setSize(const Vec3& size) {
    size_ = glm::abs(size);
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) const {
    return std::make_unique<btBoxShape>(toBt(size_ * scale * 0.5f));
}

void BoxCollider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = gameObject().transform();
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size_ * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(t.transformPoint(center() + corner));
    }
    // Two triangles per face, wound so that cross(b - a, c - a) points out of the box: the
    // navigation bake reads the top faces as floor and the sides as walls.
    static constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                         {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : kFaces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
    }
}

}  // namespace dh
