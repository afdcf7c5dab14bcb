/*
 * Puts one triangle through the batcher under several materials, programs and transforms, then
 * checks the merged arrays. The calls go in frame order: begin empties the batcher, add files a
 * mesh under a batch and returns its index, and merge writes the vertices and indices that the
 * batches' ranges refer to.
 */
#include "engine/render/mesh_batches.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace dh {
namespace {

// Wound so that the cross product of its edges, (0,1,0) x (1,0,0), gives -z, the same as the
// stored normals.
Mesh triangle() {
    Mesh m;
    m.vertices = {Vertex{{0, 0, 0}, {0, 0, -1}, {0, 0}}, Vertex{{0, 1, 0}, {0, 0, -1}, {0, 1}},
                  Vertex{{1, 0, 0}, {0, 0, -1}, {1, 0}}};
    m.indices = {0, 1, 2};
    return m;
}

// Takes the facing from the index order alone, so it can be held against the stored normal.
Vec3 faceNormal(const std::vector<Vertex>& v, const std::uint32_t* t) {
    return glm::normalize(glm::cross(v[t[1]].position - v[t[0]].position, v[t[2]].position - v[t[0]].position));
}

TEST(MeshBatches, MergesIntoWorldSpaceByLookKeepingEachFront) {
    const Mesh mesh = triangle();
    Material red, sameRed, green;
    red.color = sameRed.color = {1, 0, 0, 1};
    green.color = {0, 1, 0, 1};
    const Mat4 moved = glm::translate(Mat4(1.0f), Vec3(10, 0, 0));
    // The negative x scale mirrors the triangle and so reverses its winding; the merge has to swap
    // the index order to keep its front.
    const Mat4 mirrored = glm::scale(Mat4(1.0f), Vec3(-2, 1, 1));
    const Mat4 turned = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 1, 0));

    MeshBatches b;
    b.begin();
    EXPECT_EQ(b.add(red, 0, mesh, moved), 0);
    EXPECT_EQ(b.add(green, 0, mesh, moved), 1);
    EXPECT_EQ(b.add(sameRed, 0, mesh, mirrored), 0) << "another material of the same look";
    EXPECT_EQ(b.add(red, 1, mesh, turned), 2) << "another program";
    b.merge();

    ASSERT_EQ(b.batches().size(), 3u);
    const auto& red0 = b.batches()[0];
    // The red meshes were added first and third, yet they share one run: three vertices each, 0 to
    // 5, with the last one included.
    EXPECT_EQ(red0.meshes, 2);
    EXPECT_EQ(red0.indexCount, 6u);
    EXPECT_EQ(red0.firstVertex, 0u);
    EXPECT_EQ(red0.lastVertex, 5u);
    EXPECT_EQ(b.batches()[1].firstIndex, 6u) << "batch after batch, each in one run";
    const auto& v = b.vertices();
    const auto& i = b.indices();
    EXPECT_EQ(v[2].position, Vec3(11, 0, 0));
    // The mesh's third vertex is still third after mirroring, so the winding is put right in the
    // indices and not by moving vertices.
    EXPECT_EQ(v[5].position, Vec3(-2, 0, 0));
    // Every merged triangle faces where its normal points, as the original did (-z).
    for (std::size_t t = 0; t < i.size(); t += 3) {
        const Vec3 n = glm::normalize(v[i[t]].normal);
        EXPECT_GT(glm::dot(faceNormal(v, &i[t]), n), 0.99f) << "triangle " << t / 3;
    }
    const Vec3 turnedNormal = glm::normalize(v[b.batches()[2].firstVertex].normal);
    // A quarter turn about y takes the normal from -z to -x.
    EXPECT_NEAR(turnedNormal.x, -1.0f, 1e-5f);

    b.begin();
    b.merge();
    EXPECT_TRUE(b.batches().empty());
    EXPECT_TRUE(b.indices().empty()) << "a new frame starts empty";
}

}  // namespace
}  // namespace dh
