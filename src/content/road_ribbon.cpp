/*
 * Turns a centre line into a mesh in two passes. The first finds the left and right edge points
 * and the distance travelled at each point; the second spans neighbouring points with quads.
 * Segments that meet at a point use the same edge points there, so a bend leaves no gap.
 */
#include "content/road_ribbon.h"

#include "content/mesh_builder.h"

namespace dh {

MeshRef makeRibbon(const std::vector<Vec3>& points, const RibbonOptions& o) {
    MeshBuilder b;
    const size_t n = points.size();
    if (n < 2) return b.build("ribbon");
    const bool closed = o.closed && n > 2;
    // Direction of travel at each point: the average of the segments on either side.
    std::vector<Vec3> left(n), right(n);
    // One entry more than there are points: the last holds the full lap length, so the closing
    // segment's v keeps rising instead of dropping back to 0.
    std::vector<float> along(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 prev = i > 0 ? points[i - 1] : (closed ? points[n - 1] : points[i]);
        const Vec3 next = i + 1 < n ? points[i + 1] : (closed ? points[0] : points[i]);
        Vec3 dir = next - prev;
        dir.y = 0.0f;
        // Neighbours that coincide or differ only in height give no horizontal direction, and
        // normalizing a zero vector gives NaN.
        if (glm::length(dir) < 1e-6f) dir = kForward;
        const Vec3 side = glm::normalize(glm::cross(kUp, glm::normalize(dir)));  // to the right
        left[i] = points[i] - side * (o.width * 0.5f);
        right[i] = points[i] + side * (o.width * 0.5f);
        if (i > 0) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    along[n] = along[n - 1] + glm::length(points[0] - points[n - 1]);
    const float tile = o.metresPerTile > 0.0f ? o.metresPerTile : 1.0f;
    const Vec3 down{0.0f, -o.thickness, 0.0f};
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        // With 8 metres per tile, a segment from 12 m to 20 m gets v from 1.5 to 2.5.
        const float v0 = along[i] / tile, v1 = along[i + 1] / tile;
        const Vec3 travel = points[j] - points[i];
        if (glm::length(travel) < 1e-6f) continue;
        const Vec3 side = glm::normalize(glm::cross(kUp, travel));
        const Vec3 up = glm::normalize(glm::cross(travel, side));  // up for level sides
        b.quad(left[i], right[i], right[j], left[j], up, {0.0f, v0}, {1.0f, v1});
        if (o.thickness > 0.0f) {
            b.quad(right[i], right[j], right[j] + down, right[i] + down, side, {0.0f, v0}, {1.0f, v1});
            b.quad(left[i], left[j], left[j] + down, left[i] + down, -side, {0.0f, v0}, {1.0f, v1});
            b.quad(left[i] + down, right[i] + down, right[j] + down, left[j] + down, -up, {0.0f, v0}, {1.0f, v1});
        }
    }
    return b.build("ribbon");
}

}  // namespace dh
