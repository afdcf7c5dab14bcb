// One wheel of a car, driven through the nearest Rigidbody up its object's parent chain (a
// raycast vehicle on that body). Each step the suspension casts a ray down the body's -Y from
// the mount point, the object's position plus `center` (in the object's local space), which is
// the top of the suspension: at rest the wheel centre hangs suspensionRestLength below it, and
// the ray reaches suspensionRestLength + radius. It ignores triggers and the car's own shapes.
// Sizes are world units (the object's scale is ignored). The wheel joins at the next step; the
// mount point is read then. The wheel never moves its object (visuals turn themselves).
//
// Units and signs: motorTorque in N m, positive drives toward the body's +Z (forward); the
// force at the ground is motorTorque / radius and acts only while grounded. brakeTorque in N m,
// >= 0. steerAngle in degrees about the body's up axis, positive steers right: a car rolling
// forward turns toward +X and its heading grows. rpm is positive while rolling forward.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class Collider;
class PhysicsSystem;
class Rigidbody;

class WheelCollider : public Component {
public:
    ~WheelCollider() override;

    // Shape and suspension, read every physics step (center only when the wheel joins).
    Vec3 center{0.0f};                  // mount point offset in the object's local space
    float radius = 0.35f;               // world units
    float suspensionRestLength = 0.3f;  // world units
    float suspensionStiffness = 20.0f;  // spring rate per kilogram of body mass (1/s^2)
    float dampingCompression = 2.3f;    // damping per kilogram of body mass while compressing
    float dampingRelaxation = 4.4f;     // and while extending
    float maxSuspensionForce = 100000.0f;  // newtons
    float maxSuspensionTravel = 0.5f;      // world units
    // Tyre grip: the tyre force is capped at friction x the suspension force before it slides.
    float friction = 10.5f;
    // 0..1: how much of the sideways force rolls the body (lower keeps cars upright).
    float rollInfluence = 0.1f;

    // Driving, read every physics step.
    float motorTorque = 0.0f;  // N m, positive drives forward (+Z)
    float brakeTorque = 0.0f;  // N m
    float steerAngle = 0.0f;   // degrees, positive steers right

    // Read back after each physics step.
    bool isGrounded() const { return grounded_; }
    Collider* groundCollider() const { return ground_; }        // what the ray hit, or nullptr
    const Vec3& groundPoint() const { return groundPoint_; }    // world; valid while grounded
    const Vec3& groundNormal() const { return groundNormal_; }  // world; valid while grounded
    float suspensionLength() const { return suspensionLength_; }  // mount to wheel centre
    float rpm() const { return rpm_; }
    // Spin about the axle, degrees in [0, 360), for the wheel visual.
    float rotationDegrees() const;
    Rigidbody* attachedRigidbody() const { return attached_; }
    // The wheel's world pose (centre; steer and spin included) after the last step. False
    // while the wheel is not on a body in the world.
    bool worldPose(Vec3& position, Quat& rotation) const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;

    PhysicsSystem* system_ = nullptr;
    bool wanted_ = false;
    bool pending_ = false;
    Rigidbody* attached_ = nullptr;
    int index_ = -1;  // in the vehicle
    std::uint64_t order_ = 0;

    bool grounded_ = false;
    Collider* ground_ = nullptr;
    Vec3 groundPoint_{0.0f};
    Vec3 groundNormal_{0.0f, 1.0f, 0.0f};
    float suspensionLength_ = 0.0f;
    float rpm_ = 0.0f;
    float spinRadians_ = 0.0f;  // last step's total spin, for rpm
    // Worked out from the vehicle when first asked after a step (nothing asks in most steps).
    mutable bool poseStale_ = false;
    mutable Vec3 posePosition_{0.0f};
    mutable Quat poseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dh
