// The nearest hit of a ray cast (Physics::raycast).
#pragma once

#include <string>

#include "engine/math.h"

namespace dh {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;      // triggers included
    GameObject* gameObject = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;    // the body the collider moves with, or nullptr
    Vec3 point{0.0f};                  // world space
    Vec3 normal{0.0f};                 // unit surface normal at the point, facing the ray's origin
    float distance = 0.0f;             // from the ray's origin, world units

    // The hit object's tag; an empty text before any hit.
    const std::string& tag() const;
};

}  // namespace dh
