/*
 * Turns Euler angles in degrees into quaternions and back, builds a facing rotation from a
 * direction, and interpolates between rotations. eulerToQuat and quatToEuler share one order,
 * heading then pitch then roll, so a change to one must be mirrored in the other. Angles read back
 * pass through wrapDegrees.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace dh {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative can round up to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

float deltaDegrees(float a, float b) {
    // From 350 to 10, b - a is -340, which wraps to 20; from 10 to 350 it is 340 and comes back as
    // -20.
    float d = wrapDegrees(b - a);
    return d > 180.0f ? d - 360.0f : d;
}

Quat eulerToQuat(const Vec3& e) {
    const Quat heading = glm::angleAxis(e.y * kDegToRad, kUp);
    const Quat pitch = glm::angleAxis(e.x * kDegToRad, kRight);
    const Quat roll = glm::angleAxis(e.z * kDegToRad, kForward);
    return glm::normalize(heading * pitch * roll);
}

Vec3 quatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const Vec3 f = q * kForward;
    const Vec3 r = q * kRight;
    const Vec3 u = q * kUp;
    // Forward's y is -sin(pitch) in this rotation order; rounding could push it just past 1, where
    // asin gives NaN.
    const float sinPitch = std::clamp(-f.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float heading;
    float roll;
    if (std::fabs(sinPitch) > 0.99999f) {
        // Gimbal lock: forward is vertical, so the heading comes from the right vector.
        roll = 0.0f;
        heading = std::atan2(-r.z, r.x);
    } else {
        heading = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(heading * kRadToDeg), wrapDegrees(roll * kRadToDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
        r = glm::cross(r, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where X, Y and Z go
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

}  // namespace dh
