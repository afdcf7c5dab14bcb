// A body that moves under physics (dynamic) or by its transform (kinematic). Its solid colliders,
// on its object and on children without a Rigidbody of their own, form one shape whose origin,
// and centre of mass, is the object's origin. A single collider centred on the object is the
// cheapest layout (no compound: car hulls should be built so). Bodies never fall asleep.
//
// Dynamic: the physics step writes the object's world pose afterwards; a pose the game writes
// between steps (respawn, a direct turn) moves the body there before the next step, keeping its
// velocities. Kinematic: the body follows the object's transform each step, pushes dynamic
// bodies, and its velocity reads back as the motion of the last step (setVelocity is ignored).
// Values set before the body joins the world (at the next step) are kept; mass, kinematic and
// gravity changes take effect at the next step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;
class btRaycastVehicle;

namespace dh {

class Collider;
class PhysicsSystem;
class WheelCollider;
struct WheelRaycaster;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms, > 0 (smaller values are raised to 0.001). Default 1.
    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Fraction of velocity lost per second, 0..1 (defaults 0 and 0.05).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    // World units per second.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Radians per second about world axes (positive Y: the heading grows).
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Newtons at the centre of mass, for the next step only.
    void addForce(const Vec3& force);
    // An instant change of momentum (N s) at the centre of mass.
    void addImpulse(const Vec3& impulse);

    bool inWorld() const { return body_ != nullptr; }
    // The solid colliders that make up the body, in compound child order.
    const std::vector<Collider*>& colliders() const { return parts_; }
    // The wheels driving this body, in their deterministic order.
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    friend class WheelCollider;
    friend struct WheelRaycaster;

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    // Kept while the body is out of the world; the live body holds them while in.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    Vec3 force_{0.0f};

    // Kept by PhysicsSystem.
    PhysicsSystem* system_ = nullptr;
    bool wanted_ = false;
    bool pending_ = false;
    bool dirty_ = false;  // rebuilt at the next sync
    std::uint64_t order_ = 0;
    std::unique_ptr<btCollisionShape> shape_;  // a compound, or an empty shape without parts
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;        // compound children, index = child index
    std::vector<Collider*> followers_;    // triggers and meshes that move with the body
    std::vector<WheelCollider*> wheels_;  // vehicle wheel index = position here
    std::unique_ptr<WheelRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    Vec3 writtenPosition_{0.0f};  // the pose the last step wrote to the object, as read back
    Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dh
