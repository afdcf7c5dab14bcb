// A zombie: it stands for 5 to 14 whole seconds, shuffles on the navigation mesh to a point at
// most 1 unit away in x and z, and stands again. A car that runs into it kills it and gets +1
// speed cap for 2 s (the player's car also 42 points). A dead zombie is hidden, not freed: it stays
// under its spawner without a collider, and its delayed calls stop at the `alive` test.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/world.h"

namespace dh {

class NavAgent;
class Animator;
class AudioSource;
class Candidates;
class Collider;
class spawner;

class zombie : public Component {
public:
    spawner* origin = nullptr;       // the spawner that created it (set at spawn)
    Template blood;                  // asset: splatter made where it dies
    GameObject* visual = nullptr;    // asset: its body, hidden when it dies
    std::array<AudioClipRef, 3> bloodSound{};   // asset: impact sounds
    std::array<AudioClipRef, 4> zombieSound{};  // asset: groans
    NavAgent* agent = nullptr;       // taken at start
    Animator* animator = nullptr;    // taken at start; the boolean "walk"
    AudioSource* audioSurce = nullptr;  // taken at start
    float x = 0.0f, z = 0.0f;        // current destination
    float time = 0.0f;               // length of the current idle pause, seconds
    bool alive = false;              // set at start; cleared when killed
    Vec3 newPosition{0.0f};          // current destination
    Candidates* candidates = nullptr;  // taken at start

    // Delayed calls "destination" (pick a point and walk) and "walk" (poll the arrival).
    void destination();
    void walk();
    // Killed or its spawner switched off: hidden, no collider, the spawner told, a driver that
    // was heading for it sent back to its route.
    void destroy();

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

    static constexpr int kPoints = 42;
    static constexpr float kArrived = 0.1f;  // units in x and in z
    static constexpr double kWalkPoll = 0.1;

private:
    // 5..14 whole seconds: an integer 50..140 divided by 10, rounded down.
    float idleWait();
    Collider* trigger_ = nullptr;
    bool killed_ = false;
};

}  // namespace dh
