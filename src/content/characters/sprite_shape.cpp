/*
 * Builds shapes as closures that return a signed distance, each paired with a bounding box. The
 * combining functions move their operands' closures into a new one, so a compound shape is a tree
 * evaluated afresh for every point asked. Boxes are worked out once, when the shape is made.
 * Painting visits little beyond the box, so a box that is too small would cut the shape off.
 */
#include "content/characters/sprite_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dh {
namespace {

constexpr float kFar = 1.0e6f;  // bounds of the half planes: wider than any picture

}  // namespace

SpriteShape circleShape(Vec2 centre, float radius) {
    return {[=](Vec2 p) { return glm::length(p - centre) - radius; }, centre - Vec2(radius), centre + Vec2(radius)};
}

SpriteShape ellipseShape(Vec2 centre, Vec2 radii) {
    // First-order distance: the implicit function over its gradient; exact on the edge.
    return {[=](Vec2 p) {
                const Vec2 q = p - centre;
                // With radii (6, 3) and a point 12 to the right, k0 = 2 and k1 = 1/3, giving 2 * 1
                // / (1/3) = 6, the true distance.
                const float k0 = glm::length(q / radii);
                const float k1 = glm::length(q / (radii * radii));
                // At the exact centre both lengths are zero, so the smaller radius stands in as
                // the depth.
                return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
            },
            centre - radii, centre + radii};
}

SpriteShape roundedBoxShape(Vec2 centre, Vec2 halfSize, float cornerRadius) {
    // A corner cannot be rounder than the box allows: radius 5 on half size (20, 3) becomes 3.
    const float r = std::min({cornerRadius, halfSize.x, halfSize.y});
    return {[=](Vec2 p) {
                // q is measured from the inner box on which the corner circles are centred. The
                // first term below counts outside that box, the second inside it; subtracting r
                // moves the edge back out to halfSize.
                const Vec2 q = glm::abs(p - centre) - halfSize + Vec2(r);
                return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
            },
            centre - halfSize, centre + halfSize};
}

SpriteShape capsuleShape(Vec2 a, Vec2 b, float radius) {
    return {[=](Vec2 p) {
                const Vec2 pa = p - a;
                const Vec2 ba = b - a;
                const float len2 = glm::dot(ba, ba);
                // Position of the nearest point along the segment, 0 at a and 1 at b. Equal ends
                // would divide by zero, so they use 0 and the shape is a circle.
                const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
                return glm::length(pa - ba * h) - radius;
            },
            glm::min(a, b) - Vec2(radius), glm::max(a, b) + Vec2(radius)};
}

SpriteShape polygonShape(std::vector<Vec2> corners) {
    // Starts inside out so the first corner sets both bounds. This has to happen before the
    // corners are moved into the closure.
    Vec2 lo(kFar), hi(-kFar);
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (corners.empty()) return {[](Vec2) { return kFar; }, Vec2(0.0f), Vec2(0.0f)};
    return {[v = std::move(corners)](Vec2 p) {
                // Nearest edge for the size, crossings of a ray to the right for the sign.
                float nearest = std::numeric_limits<float>::max();
                bool inside = false;
                // j trails i and starts at the last corner, so the closing edge is included.
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    const Vec2 e = v[j] - v[i];
                    const Vec2 w = p - v[i];
                    const float len2 = glm::dot(e, e);
                    const float h = len2 > 0.0f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
                    const Vec2 d = w - e * h;
                    nearest = std::min(nearest, glm::dot(d, d));
                    // Only edges with ends on different sides of the point's height count. That
                    // skips horizontal edges, so e.y is not zero in the division, and a corner
                    // shared by two edges is not counted twice.
                    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < v[i].x + e.x * (p.y - v[i].y) / e.y) inside = !inside;
                }
                // Squared distances are compared in the loop, which leaves a single root to take
                // here.
                return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
            },
            lo, hi};
}

SpriteShape belowShape(float top) { return {[=](Vec2 p) { return p.y - top; }, Vec2(-kFar), Vec2(kFar, top)}; }

SpriteShape aboveShape(float bottom) {
    return {[=](Vec2 p) { return bottom - p.y; }, Vec2(-kFar, bottom), Vec2(kFar)};
}

SpriteShape intersectShapes(SpriteShape a, SpriteShape b) {
    // Boxes that do not overlap give a lower bound above the upper one, a box that holds no point.
    const Vec2 lo = glm::max(a.min, b.min);
    const Vec2 hi = glm::min(a.max, b.max);
    return {[da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) { return std::max(da(p), db(p)); }, lo,
            hi};
}

SpriteShape subtractShape(SpriteShape from, SpriteShape cut) {
    const Vec2 lo = from.min;
    const Vec2 hi = from.max;
    // Negating the cut's distance swaps its inside and outside. Cutting never enlarges a shape, so
    // the box of `from` still holds.
    return {[da = std::move(from.distance), db = std::move(cut.distance)](Vec2 p) { return std::max(da(p), -db(p)); },
            lo, hi};
}

SpriteShape uniteShapes(SpriteShape a, SpriteShape b) {
    const Vec2 lo = glm::min(a.min, b.min);
    const Vec2 hi = glm::max(a.max, b.max);
    return {[da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) { return std::min(da(p), db(p)); }, lo,
            hi};
}

SpriteShape grownShape(SpriteShape s, float by) {
    const Vec2 lo = s.min - Vec2(by);
    const Vec2 hi = s.max + Vec2(by);
    // Lowering the distance moves the edge outwards: a circle of radius 5 grown by 2 acts as one
    // of radius 7.
    return {[d = std::move(s.distance), by](Vec2 p) { return d(p) - by; }, lo, hi};
}

SpriteShape edgeShape(SpriteShape s, float width) {
    const float half = 0.5f * width;
    const Vec2 lo = s.min - Vec2(half);
    const Vec2 hi = s.max + Vec2(half);
    // The band straddles the old edge. With width 3, a point 1 pixel inside gives 1 - 1.5 = -0.5
    // and is in the band; one 2 pixels inside gives 0.5 and is not.
    return {[d = std::move(s.distance), half](Vec2 p) { return std::fabs(d(p)) - half; }, lo, hi};
}

}  // namespace dh
