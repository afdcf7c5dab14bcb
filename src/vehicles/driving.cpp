/*
 * Computes limits on heading, speed, steering and pitch from plain numbers, and reads or writes
 * bodies and wheels, skipping null ones. handleMotor and applyCorridor join both: read the state,
 * apply the rule, write back. No state is kept between calls.
 */
#include "vehicles/driving.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/transform.h"

namespace dh::driving {

float corridorHeading(float heading, float angleMin, float angleMax) {
    // Both bounds are strict: with a corridor of 80 to 100, heading 110 becomes 100, but 120 stays
    // 120.
    if (angleMax < heading && heading < angleMax + kCorridorReach) return angleMax;
    if (angleMin - kCorridorReach < heading && heading < angleMin) return angleMin;
    return heading;
}

bool capVelocity(Vec3& velocity, float cap) {
    if (glm::length(velocity) <= cap) return true;
    // Each axis is clamped alone: with cap 10, (8, 0, 8) has length 11.3, so it returns false yet
    // stays unchanged.
    if (std::fabs(velocity.z) > cap) velocity.z = std::copysign(cap, velocity.z);
    if (std::fabs(velocity.x) > cap) velocity.x = std::copysign(cap, velocity.x);
    return false;
}

float aiWheelSteer(float lx, float g) {
    if (lx > kWheelSteerOffset) return g;
    if (lx < -kWheelSteerOffset) return -g;
    return 0.0f;
}

float aiAirPitch(float pitch) { return pitch > 10.0f && pitch < 320.0f ? 10.0f : pitch; }

float playerAirPitch(float pitch) { return pitch > 10.0f ? 10.0f : pitch; }

Vec3 bodyVelocity(const Rigidbody* body) { return body ? body->velocity() : Vec3(0.0f); }

void setBodyVelocity(Rigidbody* body, const Vec3& velocity) {
    if (body) body->setVelocity(velocity);
}

Vec3 bodyAngularVelocity(const Rigidbody* body) { return body ? body->angularVelocity() : Vec3(0.0f); }

void setMotorTorque(WheelCollider* left, WheelCollider* right, float torque) {
    for (WheelCollider* w : {left, right})
        if (w) w->motorTorque = torque;
}

void setSteerAngle(WheelCollider* left, WheelCollider* right, float degrees) {
    for (WheelCollider* w : {left, right})
        if (w) w->steerAngle = degrees;
}

void handleMotor(Rigidbody* body, WheelCollider* left, WheelCollider* right, float motorForce, float maxVelocity) {
    Vec3 v = bodyVelocity(body);
    // Over the cap the wheels keep their last torque; a null body counts as standing still.
    if (capVelocity(v, maxVelocity))
        setMotorTorque(left, right, motorForce);
    else
        setBodyVelocity(body, v);
}

void applyCorridor(Transform& t, float angleMin, float angleMax) {
    Vec3 e = t.eulerAngles();
    const float h = corridorHeading(e.y, angleMin, angleMax);
    // Exact comparison works because an unaffected heading is returned as is.
    if (h != e.y) {
        e.y = h;
        t.setEulerAngles(e);
    }
}

}  // namespace dh::driving
