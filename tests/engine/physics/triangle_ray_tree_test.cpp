#include "engine/physics/triangle_ray_tree.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/random.h"

namespace dh {
namespace {

// Keeps the nearest triangle hit, as a ray result callback does.
struct Nearest : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        index = triangle;
        return fraction;
    }
    int index = -1;
};

// A mesh both ways: Bullet's own tree and ours over the same arrays.
struct TwoTrees {
    std::vector<float> xyz;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> bullet;
    TriangleRayTree ours;

    void quad(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& d) {
        const int base = static_cast<int>(xyz.size() / 3);
        for (const btVector3& p : {a, b, c, d}) xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void finish() {
        btIndexedMesh m;
        m.m_numTriangles = static_cast<int>(indices.size() / 3);
        m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        m.m_triangleIndexStride = 3 * sizeof(int);
        m.m_numVertices = static_cast<int>(xyz.size() / 3);
        m.m_vertexBase = reinterpret_cast<const unsigned char*>(xyz.data());
        m.m_vertexStride = 3 * sizeof(float);
        array.addIndexedMesh(m, PHY_INTEGER);
        bullet = std::make_unique<btBvhTriangleMeshShape>(&array, true, true);
        ours.build(xyz.data(), indices.data(), m.m_numTriangles);
    }
};

// Rays through our tree reach the triangle Bullet's walk reaches, at the same fraction to the
// bit: rolling ground with walls and a pile of triangles stacked in one place (no useful split),
// cast down like a suspension, along the ground like a driver's look ahead, along the axes
// (zero direction components), from on a wall's plane, and missing everything.
TEST(TriangleRayTree, RaysHitWhatBulletsWalkHits) {
    TwoTrees mesh;
    auto height = [](float x, float z) { return 0.4f * std::sin(x * 0.35f) * std::cos(z * 0.2f); };
    for (int z = -20; z < 20; ++z)
        for (int x = -20; x < 20; ++x) {
            const float x0 = x, x1 = x + 1.0f, z0 = z, z1 = z + 1.0f;
            mesh.quad({x0, height(x0, z0), z0}, {x0, height(x0, z1), z1}, {x1, height(x1, z1), z1},
                      {x1, height(x1, z0), z0});
        }
    for (int z = -20; z < 20; ++z)
        for (float x : {-20.0f, 20.0f}) mesh.quad({x, -1, float(z)}, {x, 2, float(z)}, {x, 2, z + 1.0f}, {x, -1, z + 1.0f});
    for (int i = 0; i < 40; ++i) {
        const float y = 1.0f + 0.01f * i;
        mesh.quad({4, y, 4}, {4, y, 5}, {5, y, 5}, {5, y, 4});
    }
    mesh.finish();
    ASSERT_EQ(mesh.ours.triangleCount(), static_cast<int>(mesh.indices.size() / 3));

    Random random(11);
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        SCOPED_TRACE(i);
        const btVector3 from(random.range(-24.0f, 24.0f), random.range(-0.5f, 2.5f), random.range(-24.0f, 24.0f));
        btVector3 d;
        switch (i % 5) {
            case 0: d = btVector3(random.range(-0.2f, 0.2f), -1.5f, random.range(-0.2f, 0.2f)); break;
            case 1: d = btVector3(random.range(-1.0f, 1.0f), random.range(-0.03f, 0.03f), random.range(-1.0f, 1.0f)) * 25.0f; break;
            case 2: d = btVector3(0, 0, 0), d[random.range(0, 2)] = random.range(-30.0f, 30.0f); break;
            case 3: d = btVector3(random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f)); break;
            default: d = btVector3(random.range(-5.0f, 5.0f), 0.0f, random.range(-5.0f, 5.0f)); break;
        }
        btVector3 start = from;
        if (i % 50 == 0) start.setX(20.0f);  // on a wall's plane
        const btVector3 to = start + d;
        Nearest theirs(start, to), mine(start, to);
        mesh.bullet->performRaycast(&theirs, start, to);
        mesh.ours.cast(start, to, mine);
        ASSERT_EQ(mine.index < 0, theirs.index < 0);
        EXPECT_EQ(mine.m_hitFraction, theirs.m_hitFraction);
        ++(theirs.index < 0 ? misses : hits);
    }
    EXPECT_GT(hits, 800);
    EXPECT_GT(misses, 300);

    // Rays inside a box walked from the node found for it answer as walks from the root; a box
    // with nothing near has no such node.
    for (int b = 0; b < 30; ++b) {
        const btVector3 centre(random.range(-20.0f, 20.0f), random.range(-0.2f, 0.2f), random.range(-20.0f, 20.0f));
        const btVector3 half(1.0f, 0.6f, 1.5f);
        const int start = mesh.ours.startInBox(centre - half, centre + half);
        ASSERT_GE(start, 0);
        for (int i = 0; i < 20; ++i) {
            const btVector3 from = centre + btVector3(random.range(-0.8f, 0.8f), random.range(0.0f, 0.5f), random.range(-1.2f, 1.2f));
            const btVector3 to = from + btVector3(random.range(-0.2f, 0.2f), -1.0f, random.range(-0.2f, 0.2f));
            Nearest fromRoot(from, to), fromStart(from, to);
            mesh.ours.cast(from, to, fromRoot);
            mesh.ours.cast(from, to, fromStart, start);
            EXPECT_EQ(fromStart.index, fromRoot.index);
            EXPECT_EQ(fromStart.m_hitFraction, fromRoot.m_hitFraction);
        }
    }
    EXPECT_EQ(mesh.ours.startInBox({0, 3, 0}, {2, 4, 2}), -1);
    EXPECT_EQ(mesh.ours.startInBox({30, -1, 0}, {31, 1, 1}), -1);
    EXPECT_GE(mesh.ours.startInBox({19.9f, 1.5f, 0}, {20.1f, 1.6f, 0.1f}), 0);  // a wall's top
}

}  // namespace
}  // namespace dh
