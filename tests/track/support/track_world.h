// The car tests' bare race (sections and cars on the virtual clock) with a race controller, so
// that points and the roulette have somewhere to go, and helpers that stand track objects in it.
// Triggers are entered by calling the hook with the car body's collider, as the physics would.
#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "race/admin_race.h"
#include "vehicles/support/race_track.h"

namespace dh::test {

struct TrackWorld : RaceTrack {
    adminRace* race = nullptr;
    Section start;

    TrackWorld() {
        start = addSection(0.0f);
        GameObject* controller = world.createObject("adminRace");
        controller->addComponent<AudioSource>();
        race = controller->addComponent<adminRace>();
        adminRace::admin = race;
    }
    ~TrackWorld() {
        if (adminRace::admin == race) adminRace::admin = nullptr;
    }

    // A car whose body is a solid box collider tagged "Car"; `player` makes it the race's player.
    CarVariables* car(float x, float z, bool player = false) {
        CarVariables* c = addCar(start, x, z);
        c->player = player;
        body(c);
        c->StartCar();
        c->cancelInvoke("die");  // these cars stand still: no stuck check
        if (player) race->player = c;
        return c;
    }
    static Collider& body(CarVariables* c) {
        if (auto* b = c->gameObject().getComponent<BoxCollider>()) return *b;
        auto* b = c->gameObject().addComponent<BoxCollider>();
        b->setSize(Vec3(2.0f, 1.2f, 4.0f));
        return *b;
    }
};

}  // namespace dh::test
