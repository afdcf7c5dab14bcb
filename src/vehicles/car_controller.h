// The player's driving: the car accelerates on its own up to its speed cap; the drag on the race's
// touch area gives full steer either way; the heading corridor and the air pitch limit apply as
// for the computer driver; the tyres squeal in hard turns. Enabled at the release, disabled at the finish.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace dh {

class AudioSource;
class Rigidbody;
class WheelCollider;
class CarVariables;

class CarController : public Component {
public:
    // ---- Fields, in declaration order ----
    float horizontalInput = 0.0f;     // -1 full left .. 1 full right
    float currentSteerAngle = 0.0f;   // degrees, last given to the front wheels
    AudioClipRef wheelsSound;                  // asset: tyre squeal loop
    AudioSource* audioSourceWheels = nullptr;  // asset
    float maxAngular = 0.0f;          // asset: rate of turn (rad/s about the vertical) above which tyres squeal
    float motorForce = 0.0f;          // asset: motor torque per front wheel
    WheelCollider* frontLeftWheel = nullptr;   // asset
    WheelCollider* frontRightWheel = nullptr;  // asset
    Rigidbody* rigidBody = nullptr;   // taken at start
    CarVariables* carVar = nullptr;   // taken at start
    bool sound = false;               // the squeal is playing
    std::int32_t curving = 0;         // squeal hold: 0 none, 1 held for its first 0.5 s, 2 hold over

    // Every physics step, in this order.
    void GetInput();
    void HandleMotor();
    void HandleSteering();
    void makeWheelsSound();
    Routine timeWheelsSound();
    void muteWheelsSound();

    void start() override;
    void fixedUpdate() override;

    // Steering input from the touch area's drag of this frame (pixels): twice the sideways
    // movement, clamped to [-1, 1], so half a pixel per frame is already full steer.
    static float steerInput(const Vec2& touchDist);

private:
    void applyCorridor();
    void setPitch(float pitch);
};

}  // namespace dh
