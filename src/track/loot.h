// A pickup on the road: a capsule trigger tagged "hit" (so the computer cars' rays find it) with a
// target marker. A car that drives through it gets a power (the player's through the roulette of
// the race controller, a computer car's at random 2.5 s later); 4 s later it is there again.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace dh {

class AudioSource;
class CarVariables;
class Candidates;
class Collider;

class Loot : public Component {
public:
    GameObject* visual = nullptr;   // asset: the visible pickup, hidden while it recharges
    Template takeLoot;              // asset: short effect where it is collected (removes itself)
    AudioClipRef lootSound;         // asset
    AudioSource* audioSource = nullptr;  // taken at start
    CarVariables* carVariables = nullptr;  // the car that collected it last
    Candidates* candidates = nullptr;      // taken at start

    // Hides the pickup, clears its marker, and shows it again after kRecharge.
    Routine reStart();

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static constexpr double kRecharge = 4.0;  // seconds
    static constexpr int kPoints = 42;

private:
    Collider* trigger_ = nullptr;
};

}  // namespace dh
