// A half-line in world space: origin plus t * direction for t >= 0; direction is unit length.
#pragma once

#include "engine/math.h"

namespace dh {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 at(float t) const { return origin + direction * t; }
};

// Distance along the ray to a box given in its own space by `toLocal` (world -> box space),
// or a negative value when the ray misses. Distances are world units even under scale.
float rayBoxDistance(const Ray& ray, const Mat4& toLocal, const Vec3& boxMin, const Vec3& boxMax);

}  // namespace dh
