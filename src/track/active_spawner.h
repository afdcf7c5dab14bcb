// An activation trigger: when the player's car drives through it, the spawners under `spawner`
// are switched off (their zombies die) and on again 1 s later, so the road ahead fills anew.
#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace dh {

class Collider;

class ActiveSpawner : public Component {
public:
    GameObject* spawner = nullptr;  // scene: the object holding the spawners it refreshes
    bool changin = false;           // a refresh is running

    Routine create();

    void onTriggerEnter(Collider& other) override;

    static constexpr double kOff = 1.0;  // seconds the spawners stay off
};

}  // namespace dh
