// A dropped oil slick. The first car that drives onto it is stunned for 4 s (any car, the one that
// dropped it too); the slick then vanishes in a puff of smoke with a fading skid and is removed
// 5 s later. A slick nobody meets lies there until the race ends.
//
// Its box is a trigger standing over the road (a solid slab flat on the road would sit under the
// car bodies and never touch them); on the trigger layer, so the computer cars' rays see past it.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"

namespace dh {

class AudioSource;
class CarVariables;
class Collider;

class oil : public Component {
public:
    AudioClipRef crashSound;   // asset: hit
    AudioClipRef wheelsSound;  // asset: skid
    AudioClipRef fallSound;    // asset: landing on the road
    GameObject* smoke = nullptr;  // asset: shown after a hit
    bool player = false;          // dropped by the player
    AudioSource* audioSource = nullptr;  // taken on activation
    float volumen = 0.5f;         // skid volume, fading after a hit
    CarVariables* origin = nullptr;  // the car that dropped it (for the race report)

    // Lowers the skid volume by 0.02 and calls itself again 0.1 s later, until the slick goes.
    void volumenOil();

    void awake() override;
    void onEnable() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

    static constexpr double kRemoval = 5.0;  // seconds from the hit
    static constexpr int kPoints = 120;

private:
    void hit(GameObject& car);
    bool hit_ = false;
};

}  // namespace dh
