/*
 * Cuts a mesh into square cells and checks that the pieces add up to the original. A hand-built
 * sheet goes through splitMeshByCell; each piece is then tested alone for its name, cell, vertices
 * and bounds, while its triangles are gathered into one collection. That collection is compared
 * with the triangles of the uncut sheet at the end, by corner values instead of indices, since
 * each piece numbers its vertices anew.
 */
#include "content/mesh_chunks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dh {
namespace {

using Corner = std::tuple<float, float, float, float, float>;  // position, uv
using Triangle = std::array<Corner, 3>;

// Leaves out the normal, which is the same for every vertex of the sheet. The floats are compared
// exactly, so a piece must copy its vertices unchanged.
Corner cornerOf(const Vertex& v) { return {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y}; }

// Keeps the corners in index order, so a triangle whose winding was turned, or that merely starts
// at another corner, counts as a different one.
std::vector<Triangle> trianglesOf(const Mesh& m) {
    std::vector<Triangle> out;
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        out.push_back({cornerOf(m.vertices[m.indices[i]]), cornerOf(m.vertices[m.indices[i + 1]]),
                       cornerOf(m.vertices[m.indices[i + 2]])});
    return out;
}

// A sheet of shared vertices on a 15 m lattice reaching into negative x and z, for 40 m cells: a
// cell takes triangles of several rows, vertices are shared across cell borders, and one more
// triangle has its centroid exactly on a corner of four cells.
Mesh sheet() {
    Mesh m;
    m.name = "sheet";
    constexpr int n = 8;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // Gives x from -55 to 65 and z from -62 to 58: 81 vertices, with a height that varies
            // so that the bounds differ in y too.
            const Vec3 p(-55.0f + 15.0f * static_cast<float>(i), 0.1f * static_cast<float>(i * j),
                         -62.0f + 15.0f * static_cast<float>(j));
            m.vertices.push_back(Vertex{p, kUp, Vec2(static_cast<float>(i), static_cast<float>(j))});
        }
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            // The corners of one lattice square: a and b on this row, c and d on the next. The
            // first square has 0, 1, 9 and 10 and yields the triangles 0, 9, 1 and 1, 9, 10.
            const std::uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    // A centroid exactly on the border x = 40, z = 0: it belongs to the cell above it.
    const auto at = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& p : {Vec3(39.0f, 0, -1.0f), Vec3(40.0f, 0, 2.0f), Vec3(41.0f, 0, -1.0f)})
        m.vertices.push_back(Vertex{p, kUp, Vec2(0.0f)});
    m.indices.insert(m.indices.end(), {at, at + 1, at + 2});
    m.computeBounds();
    return m;
}

TEST(MeshChunks, CellsTogetherHoldEveryTriangleOnceEachInItsCentroidsCellWithOnlyTheVerticesItUses) {
    const Mesh whole = sheet();
    constexpr float cell = 40.0f;
    const std::vector<MeshRef> pieces = splitMeshByCell(whole, cell);
    ASSERT_GT(pieces.size(), 4u);
    // A multiset, so a triangle that turns up in two pieces is counted twice and spoils the
    // comparison.
    std::multiset<Triangle> fromPieces;
    std::set<std::pair<long, long>> cells;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Mesh& p = *pieces[k];
        EXPECT_EQ(p.name, "sheet" + std::to_string(k));
        ASSERT_FALSE(p.indices.empty());
        std::set<std::pair<long, long>> own;
        for (std::size_t i = 0; i < p.indices.size(); i += 3) {
            const Vec3 c = (p.vertices[p.indices[i]].position + p.vertices[p.indices[i + 1]].position +
                            p.vertices[p.indices[i + 2]].position) /
                           3.0f;
            // The row from z comes first, then the column from x. Rounding is downwards, not
            // towards zero: x = -50 gives -1.25 and so cell -2, where a plain cast would give -1
            // and merge cells around zero.
            own.insert({static_cast<long>(std::floor(c.z / cell)), static_cast<long>(std::floor(c.x / cell))});
        }
        ASSERT_EQ(own.size(), 1u) << "piece " << k << " spans cells";
        EXPECT_TRUE(cells.insert(*own.begin()).second) << "two pieces for one cell";
        // Counts the distinct indices in use; a vertex copied into the piece but not referenced
        // would make the right side larger.
        EXPECT_EQ(std::set<std::uint32_t>(p.indices.begin(), p.indices.end()).size(), p.vertices.size())
            << "piece " << k << " keeps a vertex none of its triangles uses";
        // Recomputes the bounds on a copy, to compare them with those the piece came with.
        Mesh bounds = p;
        bounds.computeBounds();
        EXPECT_EQ(p.boundsMin, bounds.boundsMin);
        EXPECT_EQ(p.boundsMax, bounds.boundsMax);
        for (const Triangle& t : trianglesOf(p)) fromPieces.insert(t);
    }
    const std::vector<Triangle> original = trianglesOf(whole);
    EXPECT_EQ(fromPieces, std::multiset<Triangle>(original.begin(), original.end()));
    EXPECT_TRUE(cells.count({0, 1})) << "the centroid on the border goes to the cell above it";
    EXPECT_TRUE(splitMeshByCell(Mesh{}, cell).empty());
}

}  // namespace
}  // namespace dh
