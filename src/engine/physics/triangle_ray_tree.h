// Internal to engine/physics: a bounding tree over a static mesh's triangles for rays. Bullet's
// own mesh tree is quantized and walked without order, so a ray visits every node along its whole
// length even after it has hit a wall; this tree is built by surface area, four children to a
// node tested at once, walked nearest child first, and stops at the nearest hit so far. Each
// triangle it reaches goes to Bullet's own ray-triangle test, so a ray hits what Bullet's walk
// would hit, at the same fraction (between triangles hit at exactly the same fraction, the one
// reported may differ).
#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace dh {

class TriangleRayTree {
public:
    // `xyz`: three floats per vertex in the mesh's frame; `indices`: three per triangle, each
    // naming a vertex (the mesh collider has checked them).
    void build(const float* xyz, const int* indices, int triangleCount);

    // Every triangle the segment from..to (mesh frame) may cross closer than hits.m_hitFraction
    // goes to hits.processTriangle, nearest leaves first; a hit shortens the walk. A segment
    // inside a box may start at the node startInBox gave for it: the walk is the same.
    void cast(const btVector3& from, const btVector3& to, btTriangleRaycastCallback& hits, int start = 0) const;

    // The deepest node above every node that meets the box [lo, hi] (mesh frame), or -1 when
    // no node does (then no triangle is near).
    int startInBox(const btVector3& lo, const btVector3& hi) const;

    int triangleCount() const { return static_cast<int>(triangles_.size()); }

    // The tree a mesh shape carries, or nullptr.
    static const TriangleRayTree* of(const btCollisionShape& shape) {
        return shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && shape.getUserIndex() == kShapeMark
                   ? static_cast<const TriangleRayTree*>(shape.getUserPointer())
                   : nullptr;
    }
    void attachTo(btCollisionShape& shape) {
        shape.setUserPointer(this);
        shape.setUserIndex(kShapeMark);
    }

private:
    static constexpr int kShapeMark = 0x7274;  // shape user index: the user pointer is a tree
    static constexpr int kMaxDepth = 48;       // of the binary tree the wide one is made from

    using Lanes = float __attribute__((vector_size(16)));  // four floats side by side

    // Four children's boxes side by side, tested together. A child with count > 0 is a leaf
    // holding triangles_[first, first + count); count == 0: the wide node nodes_[first];
    // count < 0: no child (its box is a point far out of any ray's reach).
    struct Node {
        Lanes box[6];  // the four children's lowest x, y, z, then highest x, y, z
        std::int32_t first[4];
        std::int32_t count[4];
        std::int32_t axis;  // the children lie in order along it
    };
    struct Triangle {
        btVector3 corners[3];
        int index;  // in the mesh, as Bullet numbers it
    };

    struct Build;
    int collapse(Build& b, int binary);
    void testLeaf(int first, int count, btTriangleRaycastCallback& hits) const;

    std::vector<Node> nodes_;
    std::vector<Triangle> triangles_;
};

}  // namespace dh
