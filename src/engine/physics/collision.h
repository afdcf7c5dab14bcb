// What onCollisionEnter / onCollisionExit receive: the other side of one collider pair.
#pragma once

#include <string>

#include "engine/math.h"

namespace dh {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the body the other collider moves with, or nullptr
    std::string tag;                   // that object's tag
    Vec3 point{0.0f};                  // a contact point, world space (on exit: the last one seen)
    Vec3 normal{0.0f};                 // unit, from the other collider toward the receiving one
    // Velocity of the receiving collider's body minus the other's at the contact point
    // (units / s); a collider without a rigid body counts as standing still.
    Vec3 relativeVelocity{0.0f};
};

}  // namespace dh
