// A fired missile: it flies along its own local right (+x) at `velocity` and explodes at the first
// solid thing that is not a car body, at the hit box of any car but the one that fired it (which
// is wrecked), or after 2 s in the air; its object goes 3.5 s after the explosion.
//
// Its collider is one capsule trigger on a kinematic body: trigger contacts with solid colliders
// stand for collisions (so it never shoves a car it passes through), contacts with triggers for
// trigger entries. Gates, pads, pickups and zombies are triggers and do not stop it.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace dh {

class AudioSource;
class CarVariables;
class Collider;
class MeshRenderer;

class missile : public Component {
public:
    GameObject* explosion = nullptr;  // asset: shown on impact
    GameObject* tail = nullptr;       // asset: exhaust trail, hidden on impact
    AudioClipRef launchSound;         // asset
    AudioClipRef explosionSound;      // asset
    CarVariables* origin = nullptr;   // the car that fired it (set when fired)
    bool player = false;              // fired by the player
    MeshRenderer* mesh = nullptr;     // taken on activation: the visible body
    float velocity = 40.0f;           // units per second
    AudioSource* audioSource = nullptr;  // taken on activation
    bool destroyed = false;           // it has exploded

    void exploit();  // also the delayed call "exploit"

    void awake() override;
    void onEnable() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

    static constexpr double kFlight = 2.0;   // seconds before it explodes in the air
    static constexpr double kRemoval = 3.5;  // seconds from the explosion to its removal
    static constexpr int kPoints = 120;

private:
    void hitSolid(const GameObject& other);
};

}  // namespace dh
