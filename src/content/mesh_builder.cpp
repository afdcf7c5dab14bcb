/*
 * Generates triangle meshes from simple solids, each placed by a matrix, and collects them in one
 * mesh until build or buildScenery hands it over. Flat faces go through quad and triangle, curved
 * ones straight to smoothTriangle, which settles the winding from the normals. Shapes can
 * therefore list corners in either direction as long as their normals point outward. Building
 * empties the builder, so it can start on another mesh.
 */
#include "content/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace dh {

namespace {

// One flag for all builders, not one per object. Only buildScenery reads it; build returns full
// geometry either way.
bool drawing = true;  // see setDrawing

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

Vec3 transformPoint(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }
// The inverse transpose keeps normals perpendicular under uneven scaling. Stretch x by 2 and the
// normal (1, 1, 0) becomes (0.5, 1, 0) before normalising, still square to the edge (1, -1, 0),
// now (2, -1, 0). The matrix must be invertible, so no axis may be scaled to zero.
Vec3 transformNormal(const Mat4& m, const Vec3& n) {
    return glm::normalize(glm::transpose(glm::inverse(glm::mat3(m))) * n);
}

}  // namespace

void MeshBuilder::smoothTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    // The summed normals tell which side is the front. For corners (0,0,0), (1,0,0), (0,1,0) the
    // cross product is (0,0,1); with normals of (0,0,-1) the dot product is -3, so b and c are
    // swapped. Each triangle adds three vertices of its own and shares none.
    const Vec3 facing = a.normal + b.normal + c.normal;
    // Clockwise seen from the front: cross(b - a, c - a) points out of the front.
    const bool flip = glm::dot(glm::cross(b.position - a.position, c.position - a.position), facing) < 0.0f;
    mesh_.vertices.push_back(a);
    mesh_.vertices.push_back(flip ? c : b);
    mesh_.vertices.push_back(flip ? b : c);
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward, const Vec2& uva,
                           const Vec2& uvb, const Vec2& uvc) {
    Vec3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the area. Without this exit a collapsed triangle would
    // be normalised by almost zero and get unusable normals.
    if (glm::length(n) < 1e-12f) return;  // degenerate
    n = glm::normalize(n);
    // `outward` only chooses the side; the normal itself comes from the corners, so a rough
    // direction is enough.
    if (glm::dot(n, outward) < 0.0f) n = -n;
    smoothTriangle(Vertex{a, n, uva}, Vertex{b, n, uvb}, Vertex{c, n, uvc});
}

void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                       const Vec2& uvMin, const Vec2& uvMax) {
    // The corners must run round the outline, since the quad is split along a to c. They should
    // also lie in one plane, because each half computes its own flat normal.
    const Vec2 ua = uvMin, ub{uvMax.x, uvMin.y}, uc = uvMax, ud{uvMin.x, uvMax.y};
    triangle(a, b, c, outward, ua, ub, uc);
    triangle(a, c, d, outward, ua, uc, ud);
}

void MeshBuilder::box(const Vec3& size, const Mat4& m) {
    // Texture coordinates follow `size`, not the matrix: on a 2 x 1 x 4 box the faces along x run
    // to (4, 1), and a scale in `m` stretches the texture instead of repeating it.
    const Vec3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return transformPoint(m, {x * h.x, y * h.y, z * h.z}); };
    auto n = [&](float x, float y, float z) { return transformNormal(m, {x, y, z}); };
    quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), n(0, 0, 1), {0, 0}, {size.x, size.y});
    quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), n(0, 0, -1), {0, 0}, {size.x, size.y});
    quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), n(1, 0, 0), {0, 0}, {size.z, size.y});
    quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), n(-1, 0, 0), {0, 0}, {size.z, size.y});
    quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), n(0, 1, 0), {0, 0}, {size.x, size.z});
    quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), n(0, -1, 0), {0, 0}, {size.x, size.z});
}

void MeshBuilder::cylinder(float radius, float height, int segments, const Mat4& m) {
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const Vec3 top = transformPoint(m, {0, y1, 0}), bottom = transformPoint(m, {0, y0, 0});
    const Vec3 up = transformNormal(m, kUp), down = -up;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 r0{std::sin(a0), 0, std::cos(a0)}, r1{std::sin(a1), 0, std::cos(a1)};
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        // The last segment ends at 1 instead of wrapping to 0: with 8 segments it runs from 0.875
        // to 1, so the texture does not race backwards across the seam.
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vertex b0{transformPoint(m, r0 * radius + Vec3(0, y0, 0)), transformNormal(m, r0), {u0, 0}};
        const Vertex b1{transformPoint(m, r1 * radius + Vec3(0, y0, 0)), transformNormal(m, r1), {u1, 0}};
        const Vertex t0{transformPoint(m, r0 * radius + Vec3(0, y1, 0)), transformNormal(m, r0), {u0, 1}};
        const Vertex t1{transformPoint(m, r1 * radius + Vec3(0, y1, 0)), transformNormal(m, r1), {u1, 1}};
        smoothTriangle(b0, b1, t1);
        smoothTriangle(b0, t1, t0);
        // The caps are fans with vertices of their own and flat normals, which keeps the rim a
        // hard edge beside the smooth side.
        triangle(top, t0.position, t1.position, up, {0.5f, 0.5f}, {0.5f + r0.x * 0.5f, 0.5f + r0.z * 0.5f},
                 {0.5f + r1.x * 0.5f, 0.5f + r1.z * 0.5f});
        triangle(bottom, b1.position, b0.position, down, {0.5f, 0.5f}, {0.5f + r1.x * 0.5f, 0.5f + r1.z * 0.5f},
                 {0.5f + r0.x * 0.5f, 0.5f + r0.z * 0.5f});
    }
}

void MeshBuilder::capsule(float radius, float height, int segments, const Mat4& m) {
    segments = std::max(segments, 4);
    const int rings = std::max(2, segments / 4);  // per cap
    // `height` includes both caps, and `half` is half of the straight part. Radius 0.5 and height
    // 2 give 0.5, with the poles at -1 and 1; a height below twice the radius gives 0, a plain
    // sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    // Rows from the bottom pole to the top pole; each row is a ring of (radius, y, normal).
    struct Row {
        float r, y;
        float ny, nr;
    };
    std::vector<Row> rows;
    for (int k = 0; k <= rings; ++k) {  // bottom cap
        const float phi = -std::numbers::pi_v<float> / 2 +
                          std::numbers::pi_v<float> / 2 * static_cast<float>(k) / static_cast<float>(rings);
        rows.push_back({radius * std::cos(phi), -half + radius * std::sin(phi), std::sin(phi), std::cos(phi)});
    }
    // The equator is entered a second time, now at +half; the band between the two equal rings is
    // the straight side.
    for (int k = 0; k <= rings; ++k) {  // top cap
        const float phi = std::numbers::pi_v<float> / 2 * static_cast<float>(k) / static_cast<float>(rings);
        rows.push_back({radius * std::cos(phi), half + radius * std::sin(phi), std::sin(phi), std::cos(phi)});
    }
    auto vertex = [&](const Row& row, int i, float v) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 dir{std::sin(a), 0, std::cos(a)};
        return Vertex{transformPoint(m, dir * row.r + Vec3(0, row.y, 0)),
                      transformNormal(m, dir * row.nr + Vec3(0, row.ny, 0)),
                      {static_cast<float>(i) / static_cast<float>(segments), v}};
    };
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        // v advances evenly by row, not by distance. With 16 segments there are 10 rows, so the
        // straight side takes one ninth of the texture whatever its length.
        const float v0 = static_cast<float>(k) / static_cast<float>(rows.size() - 1);
        const float v1 = static_cast<float>(k + 1) / static_cast<float>(rows.size() - 1);
        for (int i = 0; i < segments; ++i) {
            const Vertex a = vertex(rows[k], i, v0), b = vertex(rows[k], i + 1, v0);
            const Vertex c = vertex(rows[k + 1], i + 1, v1), d = vertex(rows[k + 1], i, v1);
            // At a pole the row shrinks to a point and one triangle of each cell has no area, so
            // it is skipped. The tolerance is needed because the cosine of a rounded quarter turn
            // is not exactly zero.
            if (rows[k].r > 1e-6f) smoothTriangle(a, b, c);
            if (rows[k + 1].r > 1e-6f) smoothTriangle(a, c, d);
        }
    }
}

void MeshBuilder::wedge(const Vec3& size, const Mat4& m) {
    const float x = size.x * 0.5f, z = size.z * 0.5f, h = size.y;
    auto p = [&](float px, float py, float pz) { return transformPoint(m, {px, py, pz}); };
    auto n = [&](const Vec3& v) { return transformNormal(m, v); };
    // The ramp rises from y = 0 at -z to full height at +z. Its direction is (0, size.y, size.z),
    // and this vector is perpendicular to it.
    const Vec3 slope = glm::normalize(Vec3(0, size.z, -size.y));
    // v covers the ramp's true length: 3 high and 4 deep gives 5.
    quad(p(-x, 0, -z), p(x, 0, -z), p(x, h, z), p(-x, h, z), n(slope), {0, 0}, {size.x, std::hypot(size.y, size.z)});
    quad(p(-x, 0, z), p(x, 0, z), p(x, h, z), p(-x, h, z), n(kForward), {0, 0}, {size.x, size.y});
    quad(p(-x, 0, -z), p(x, 0, -z), p(x, 0, z), p(-x, 0, z), n(-kUp), {0, 0}, {size.x, size.z});
    triangle(p(x, 0, -z), p(x, 0, z), p(x, h, z), n(kRight));
    triangle(p(-x, 0, -z), p(-x, 0, z), p(-x, h, z), n(-kRight));
}

void MeshBuilder::cone(float radius, float height, int segments, const Mat4& m) {
    segments = std::max(segments, 3);
    const Vec3 tip = transformPoint(m, {0, height, 0}), base = transformPoint(m, {0, 0, 0});
    // The side normal leans upward by this angle. Radius 3 and height 4 give 0.8 outward and 0.6
    // up, square to the edge that goes 3 in and 4 up.
    const float slant = std::atan2(radius, height);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        // The tip has no single normal, so each segment gets its own tip vertex facing the middle
        // of that segment.
        const float am = (a0 + a1) * 0.5f;
        const Vec3 r0{std::sin(a0), 0, std::cos(a0)}, r1{std::sin(a1), 0, std::cos(a1)},
            rm{std::sin(am), 0, std::cos(am)};
        auto side = [&](const Vec3& r) { return transformNormal(m, r * std::cos(slant) + kUp * std::sin(slant)); };
        smoothTriangle(Vertex{transformPoint(m, r0 * radius), side(r0), {0, 0}},
                       Vertex{transformPoint(m, r1 * radius), side(r1), {1, 0}}, Vertex{tip, side(rm), {0.5f, 1}});
        triangle(base, transformPoint(m, r1 * radius), transformPoint(m, r0 * radius), transformNormal(m, -kUp));
    }
}

void MeshBuilder::append(const Mesh& mesh, const Mat4& m) {
    // Taken before any vertex is added, this offset shifts the incoming indices past those already
    // in the mesh.
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (Vertex v : mesh.vertices) {
        v.position = transformPoint(m, v.position);
        v.normal = transformNormal(m, v.normal);
        mesh_.vertices.push_back(v);
    }
    // A mirroring matrix turns the winding over; swap two corners to keep fronts in front.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        mesh_.indices.push_back(base + mesh.indices[i]);
        mesh_.indices.push_back(base + mesh.indices[i + (mirrored ? 2 : 1)]);
        mesh_.indices.push_back(base + mesh.indices[i + (mirrored ? 1 : 2)]);
    }
}

void MeshBuilder::setDrawing(bool on) { drawing = on; }

MeshRef MeshBuilder::buildScenery(const std::string& name) {
    if (drawing) return build(name);
    Mesh seen;
    seen.name = name;
    seen.vertices.swap(mesh_.vertices);
    // Bounds must be computed while the vertices are still there; afterwards the mesh keeps its
    // name and bounds but no geometry.
    seen.computeBounds();
    seen.vertices.clear();
    seen.vertices.shrink_to_fit();
    mesh_ = Mesh{};
    return std::make_shared<Mesh>(std::move(seen));
}

MeshRef MeshBuilder::build(const std::string& name) {
    auto out = std::make_shared<Mesh>(std::move(mesh_));
    // A moved-from mesh has no guaranteed contents, so it is replaced to start the next one empty.
    mesh_ = Mesh{};
    out->name = name;
    out->computeBounds();
    // Built a triangle at a time, the arrays hold up to twice what they need; a mesh lives as
    // long as its track (a city's buildings: megabytes).
    out->vertices.shrink_to_fit();
    out->indices.shrink_to_fit();
    return out;
}

}  // namespace dh
