// Driving rules the computer driver and the player's steering share: the heading corridor of a
// section and the speed cap. Pure functions of the numbers they are given.
#pragma once

#include "engine/math.h"

namespace dh {

class Transform;
class Rigidbody;
class WheelCollider;
}  // namespace dh

namespace dh::driving {

// A heading just past the corridor (less than this many degrees outside) is pulled onto its edge.
inline constexpr float kCorridorReach = 20.0f;

// Heading after the corridor rule: past angleMax by less than 20 -> angleMax, else short of
// angleMin by less than 20 -> angleMin, else unchanged. Degrees; no wrap at 0/360, which is why
// the track builder never makes a corridor that straddles it.
float corridorHeading(float heading, float angleMin, float angleMax);

// The speed cap. Returns true when the speed is within the cap (the motor may push); otherwise
// clamps the z and then the x component of `velocity` to +-cap and returns false. y is left alone,
// so a diagonal run may exceed the cap in magnitude by up to sqrt(2).
bool capVelocity(Vec3& velocity, float cap);

// Steer angle of a computer car's front wheels for a target lx units to the side (car frame,
// right positive) with gain g: +-g beyond 6 units, otherwise none (the body turns instead).
float aiWheelSteer(float lx, float g);
inline constexpr float kWheelSteerOffset = 6.0f;
// Air attitude. Computer cars: a pitch in (10, 320) becomes 10 (steep nose-up stays); the
// player's car: any pitch above 10 becomes 10, nose-up included. Degrees [0, 360).
float aiAirPitch(float pitch);
float playerAirPitch(float pitch);

// The car's physical body and its driven, steered front wheels (either may be absent).
Vec3 bodyVelocity(const Rigidbody* body);
void setBodyVelocity(Rigidbody* body, const Vec3& velocity);
Vec3 bodyAngularVelocity(const Rigidbody* body);
void setMotorTorque(WheelCollider* left, WheelCollider* right, float torque);
void setSteerAngle(WheelCollider* left, WheelCollider* right, float degrees);

// Both drivers' motor step: the front wheels push while the car is within its speed cap,
// otherwise the body's velocity is held at the cap.
void handleMotor(Rigidbody* body, WheelCollider* left, WheelCollider* right, float motorForce, float maxVelocity);
// Both drivers' corridor step: the heading of `t` after corridorHeading, written only when it moves.
void applyCorridor(Transform& t, float angleMin, float angleMax);

}  // namespace dh::driving
