// Vector types and the one place that converts between Euler angles, quaternions and directions.
// Frame: X right, Y up, Z forward. A rotation is Ry(heading) * Rx(pitch) * Rz(roll), degrees.
// Heading 0 faces +Z, heading 90 faces +X; positive pitch tilts the nose down.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// Degrees folded into [0, 360).
float wrapDegrees(float degrees);
// Signed difference b - a folded into (-180, 180].
float deltaDegrees(float a, float b);

// (pitch, heading, roll) = (x, y, z) in degrees; any range in, quaternion out.
Quat eulerToQuat(const Vec3& eulerDegrees);
// Each component in [0, 360). At pitch +-90 the roll is folded into the heading.
Vec3 quatToEuler(const Quat& q);

// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Shortest-path spherical interpolation, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);

inline Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

}  // namespace dh
