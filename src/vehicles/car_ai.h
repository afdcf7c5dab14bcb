// The computer driver. Every physics step it holds the car to its speed cap, steers toward the
// car state's target, keeps the heading inside the section corridor, levels the car in the air,
// uses a held missile or oil when an enemy is in reach, and scans the road ahead for pickups and
// zombies worth a detour. The route itself comes from the section gates.
// Enabled by the race controller at the release; disabled when the car finishes.
#pragma once

#include <array>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/raycast_hit.h"
#include "engine/routine.h"

namespace dh {

class Rigidbody;
class WheelCollider;
class CarVariables;
class Candidates;

class CarAI : public Component {
public:
    // ---- Fields, in declaration order ----
    Rigidbody* rigidBody = nullptr;   // taken at start
    CarVariables* carVar = nullptr;   // taken at start
    bool checkDist = false;           // a temporary target is being approached; passing tested every step
    bool shooting = false;            // a shot was decided less than 1 s ago; the search pauses
    float currentSteerAngle = 0.0f;   // degrees, last given to the front wheels
    float motorForce = 0.0f;          // asset: motor torque per front wheel
    WheelCollider* frontLeftWheel = nullptr;   // asset
    WheelCollider* frontRightWheel = nullptr;  // asset
    // Ray fan in search order, degrees: straight ahead, then alternately right and left.
    // A curve uses the first 5, a straight the first 11; the last four are never cast.
    std::array<float, 15> angels{0.0f, 2.5f, -2.5f, 5.0f, -5.0f, 7.5f, -7.5f, 10.0f,
                                 -10.0f, 12.5f, -12.5f, 15.0f, -15.0f, 17.5f, -17.5f};
    float angleXAux = 0.0f;           // pitch and roll kept across the direct heading turn
    float angleZAux = 0.0f;
    RaycastHit hit;                   // scratch result of the rays
    Candidates* cadidate = nullptr;   // the marker last met by the search (the claimed one after a claim)
    bool inXaxis = false;             // the claimed target is approached mainly along world x
    bool pos = false;                 // it lay on the positive side of that axis when claimed

    // ---- Operations ----
    void HandleMotor();
    void HandleSteering();
    void power();
    void findTarget();      // also the delayed call "findTarget"
    void checkDistance();
    void stopCheking();     // a pickup or zombie that was our detour is gone
    Routine Shoot();        // holds `shooting` for 1 s
    void getAxis(const Vec3& p);  // records the approach axis of a claimed target

    // Hooks.
    void awake() override;
    void start() override;
    void fixedUpdate() override;

    static constexpr float kShootRay = 25.0f;  // missile decision ray, units
    static constexpr float kOilRay = 4.0f;     // oil decision ray (backward), units

private:
    // The object the ray hits first, or nullptr.
    GameObject* castRay(const Vec3& origin, const Vec3& direction, float length);
    // Whether a "hit" collider could lie on one of the first `rays` rays of the fan from `from`.
    bool markerNear(const Vec3& from, const Vec3* dirs, int rays);
    static std::uint32_t raysMask();
    void applyCorridor();
};

}  // namespace dh
