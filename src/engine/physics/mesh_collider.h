// Static triangles (track road, walls, ground). Never part of a compound: under a Rigidbody it
// is a separate shape that follows its object like a kinematic one. The bounding tree is built
// when the collider joins the world. Collisions and rays treat triangles as two-sided; the
// navigation bake reads a triangle (a, b, c) as facing up when cross(b - a, c - a) has a
// positive Y.
#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace dh {

class MeshCollider : public Collider {
public:
    // Local-space vertices and three indices per triangle. Refuses (false, mesh unchanged) an
    // index list that is not a multiple of 3 or that points past the vertices.
    bool setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) const override;
    bool convex() const override { return false; }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace dh
