#include "engine/render_model/ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dh {

float rayBoxDistance(const Ray& ray, const Mat4& toLocal, const Vec3& boxMin, const Vec3& boxMax) {
    // Slab test in box space. The local direction is not normalised, so the local parameter t is
    // the world distance: origin + t * dir maps point for point.
    const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
    const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < boxMin[axis] || o[axis] > boxMax[axis]) return -1.0f;
            continue;
        }
        float t1 = (boxMin[axis] - o[axis]) / d[axis];
        float t2 = (boxMax[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return -1.0f;
    }
    return tNear;
}

}  // namespace dh
