/*
 * Checks and keeps a triangle mesh in local space and turns it into a Bullet shape on request.
 * setMesh stores the arrays and signals the change; makeShape later copies them with the scale
 * multiplied in, so the shape never points into the collider's own vectors. Each shape carries two
 * trees over that one copy, Bullet's for contacts and another for rays. appendWorldTriangles
 * bypasses the shape and works from the stored arrays.
 */
#include "engine/physics/mesh_collider.h"

#include <cstdio>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/game_object.h"
#include "engine/physics/triangle_ray_tree.h"

namespace dh {
namespace {

// The triangle arrays must outlive the tree that points into them, so the shape owns them.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    MeshStorage(const std::vector<Vec3>& v, const std::vector<int>& i, const Vec3& scale) : indices(i) {
        vertices.reserve(v.size() * 3);
        for (const Vec3& p : v) {
            vertices.push_back(p.x * scale.x);
            vertices.push_back(p.y * scale.y);
            vertices.push_back(p.z * scale.z);
        }
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        // Raw pointers into the vectors: they are taken once both are filled, and neither may grow
        // afterwards.
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(v.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        mesh.m_indexType = PHY_INTEGER;
        mesh.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(mesh, PHY_INTEGER);
    }
};

// The PHY_FLOAT tag above relies on this too.
static_assert(sizeof(btScalar) == sizeof(float), "the ray tree reads the vertex array as floats");

// Carries the tree rays use (see TriangleRayTree) next to Bullet's own, which contacts use.
class OwnedMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    // MeshStorage has to stay the first base: Bullet's constructor reads the filled array to build
    // its tree, and bases are destroyed in reverse order.
    OwnedMeshShape(const std::vector<Vec3>& v, const std::vector<int>& i, const Vec3& scale)
        : MeshStorage(v, i, scale), btBvhTriangleMeshShape(&array, true, true) {
        rays_.build(vertices.data(), indices.data(), static_cast<int>(indices.size() / 3));
        rays_.attachTo(*this);
    }

private:
    TriangleRayTree rays_;
};

}  // namespace

bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    bool ok = indices.size() % 3 == 0;
    // With 3 vertices, index 2 passes and 3 is refused. An empty list passes too, and makeShape
    // then gives no shape.
    for (int i : indices) ok = ok && i >= 0 && static_cast<size_t>(i) < vertices.size();
    if (!ok) {
        std::fprintf(stderr, "physics: mesh refused: %zu indices do not make triangles of %zu vertices\n",
                     indices.size(), vertices.size());
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) const {
    if (indices_.empty()) return nullptr;  // nothing to collide with: stays out of the world
    return std::make_unique<OwnedMeshShape>(vertices_, indices_, scale);
}

void MeshCollider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = gameObject().transform();
    // Taken before appending, since the caller's arrays may already hold other meshes: with 8
    // vertices there, this mesh's index 2 becomes 10.
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : vertices_) vertices.push_back(t.transformPoint(center() + v));
    for (int i : indices_) indices.push_back(base + i);
}

}  // namespace dh
