/*
 * Checks the geometry of generated meshes: that faces point the way they should, that sizes match
 * what was asked for, and that texture coordinates run along the surface. Solid shapes go through
 * one shared helper that needs a point inside them, while planes and ribbons are held against
 * their own normals. The last two tests build through MeshBuilder, whose drawing switch is shared
 * by all builders and has to be put back on after use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/mesh_builder.h"
#include "content/mesh_shapes.h"
#include "content/road_ribbon.h"

namespace dh {
namespace {

// Every triangle must face away from `inside` (the renderer culls back faces), its corners must
// agree with their normals, and normals must be unit length.
void expectClosedOutward(const Mesh& m, const Vec3& inside, const std::string& what) {
    // A failed ASSERT leaves only this helper; the test that called it carries on with its next
    // statement.
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        // The order of the corners gives the direction of this vector. It is not normalised, as
        // only signs are tested, and a triangle without area gives zero and fails the strict
        // comparison below.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
        ASSERT_GT(glm::dot(face, centre - inside), 0.0f) << what << ": triangle " << i / 3 << " faces inward";
        for (const Vertex* v : {&a, &b, &c}) {
            ASSERT_NEAR(glm::length(v->normal), 1.0f, 1e-4f) << what;
            // Only the side is tested, so smooth normals that lean away from the flat face pass as
            // long as they stay within a right angle of it.
            ASSERT_GT(glm::dot(v->normal, face), 0.0f) << what << ": a normal disagrees with its face";
        }
    }
}

TEST(MeshShapes, PrimitivesFaceOutwardAndFillTheirSize) {
    struct Case {
        const char* what;
        std::function<MeshRef()> make;
        // Must lie strictly behind every face. The wedge and the cone stand on y = 0, so the
        // origin would lie in their base and give zero there; their points are raised to 0.25 and
        // 0.5.
        Vec3 inside;
        Vec3 min, max;
    };
    // Box, cylinder and capsule are centred on the origin, so a box of 2 by 4 by 6 reaches from
    // (-1, -2, -3) to (1, 2, 3). For the wedge and the cone, y starts at 0.
    const Case cases[] = {
        {"box", [] { return makeBox({2, 4, 6}); }, {0, 0, 0}, {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", [] { return makeCylinder(1.0f, 3.0f, 12); }, {0, 0, 0}, {-1, -1.5f, -1}, {1, 1.5f, 1}},
        {"capsule", [] { return makeCapsule(0.5f, 3.0f, 12); }, {0, 0, 0}, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"wedge", [] { return makeWedge({2, 1, 4}); }, {0, 0.25f, 0.5f}, {-1, 0, -2}, {1, 1, 2}},
        {"cone", [] { return makeCone(1.0f, 2.0f, 12); }, {0, 0.5f, 0}, {-1, 0, -1}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        const MeshRef m = c.make();
        expectClosedOutward(*m, c.inside, c.what);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(m->boundsMin[axis], c.min[axis], 0.02f) << c.what << " axis " << axis;
            EXPECT_NEAR(m->boundsMax[axis], c.max[axis], 0.02f) << c.what << " axis " << axis;
        }
    }
}

TEST(MeshShapes, PlaneAndRibbonFaceUpWithTheirTextureRunningAlong) {
    const MeshRef plane = makePlane({10, 20}, {5, 10});
    for (const Vertex& v : plane->vertices) EXPECT_EQ(v.normal, kUp);
    EXPECT_FLOAT_EQ(plane->boundsMax.z - plane->boundsMin.z, 20.0f);
    float maxV = 0;
    for (const Vertex& v : plane->vertices) maxV = std::max(maxV, v.uv.y);
    EXPECT_FLOAT_EQ(maxV, 10.0f);

    struct Case {
        const char* what;
        std::vector<Vec3> line;
        RibbonOptions options;
        size_t triangles;
    };
    RibbonOptions slab;
    slab.width = 4;
    slab.thickness = 0.5f;
    RibbonOptions loop;
    loop.width = 2;
    loop.closed = true;
    // An open strip has two triangles for each stretch between points: three points make 4.
    // Closing the square adds the stretch back to the start, so four points make 8. Thickness
    // brings a single stretch to 8 as well, and one point makes no stretch at all.
    const Case cases[] = {
        {"straight strip", {{0, 0, 0}, {0, 0, 8}, {0, 0, 16}}, RibbonOptions{6, 0, 8, false}, 4},
        {"slab with sides", {{0, 0, 0}, {0, 0, 10}}, slab, 8},
        {"closed square", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, loop, 8},
        {"one point", {{0, 0, 0}}, RibbonOptions{}, 0},
    };
    for (const Case& c : cases) {
        const MeshRef m = makeRibbon(c.line, c.options);
        EXPECT_EQ(m->triangleCount(), c.triangles) << c.what;
        // Written as i + 2 < size so that the empty mesh of the one-point case runs no step.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
                       cc = m->vertices[m->indices[i + 2]].position;
            const Vec3 n = m->vertices[m->indices[i]].normal;
            EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), n), 0.0f) << c.what;
        }
    }
    // Width across, u from left (0) to right (1) of the direction of travel, v in tiles along it.
    const MeshRef strip = makeRibbon({{0, 0, 0}, {0, 0, 16}}, RibbonOptions{6, 0, 8, false});
    EXPECT_FLOAT_EQ(strip->boundsMax.x - strip->boundsMin.x, 6.0f);
    for (const Vertex& v : strip->vertices) {
        // Travel is along positive z, where the right-hand edge lies at positive x. One tile is 8
        // long, so v is 0 at the start and 2 at z = 16.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x > 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.z / 8.0f);
        EXPECT_EQ(v.normal, kUp);
    }
}

TEST(MeshShapes, MirroredPartsKeepTheirFrontsOutward) {
    MeshBuilder b;
    // A negative scale on one axis turns the winding of every triangle round, so append has to
    // reverse the corner order or the box would show its inside.
    b.append(*makeBox({1, 1, 1}), glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
    expectClosedOutward(*b.build("mirrored"), Vec3(0.0f), "mirrored box");
}

// Scenery in a run that draws is the whole mesh; in one that does not, its name and bounds only
// (what taps test), and the builder starts afresh either way.
TEST(MeshBuilder, SceneryWithoutADisplayKeepsItsBoundsOnly) {
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing" : "not drawing");
        // A static setting, so it outlives this builder. It is switched on again below before the
        // checks, which keeps later tests from running without meshes.
        MeshBuilder::setDrawing(drawing);
        MeshBuilder b;
        // Size and shift together span x from 9 to 11, y from 0 to 4 and z from -3 to 3.
        b.box({2, 4, 6}, glm::translate(Mat4(1.0f), Vec3(10, 2, 0)));
        const MeshRef full = b.build("box");
        // The same box is added again because build has emptied the builder; leftovers from the
        // first would double the vertex count.
        b.box({2, 4, 6}, glm::translate(Mat4(1.0f), Vec3(10, 2, 0)));
        const MeshRef seen = b.buildScenery("scenery");
        MeshBuilder::setDrawing(true);
        EXPECT_EQ(seen->name, "scenery");
        EXPECT_EQ(seen->boundsMin, full->boundsMin);
        EXPECT_EQ(seen->boundsMax, full->boundsMax);
        EXPECT_EQ(seen->vertices.size(), drawing ? full->vertices.size() : 0u);
        EXPECT_EQ(seen->indices.size(), drawing ? full->indices.size() : 0u);
        EXPECT_TRUE(b.build("empty")->vertices.empty());
    }
}

}  // namespace
}  // namespace dh
