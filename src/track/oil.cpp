/*
 * Stuns the first car to touch the slick, then hides it and fades the skid sound until the object
 * is removed. Collisions and trigger entries share hit(), and `hit_` makes it work once.
 */
#include "track/oil.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"

namespace dh {

void oil::awake() { bindCall("volumenOil", [this] { volumenOil(); }); }

void oil::onEnable() {
    audioSource = gameObject().getComponent<AudioSource>();
    if (audioSource && fallSound) audioSource->playOneShot(fallSound, 5.0f);
}

void oil::onCollisionEnter(const Collision& c) {
    if (c.gameObject) hit(*c.gameObject);
}

void oil::onTriggerEnter(Collider& other) { hit(other.gameObject()); }

void oil::hit(GameObject& other) {
    // Exactly one car: a second car entering in the same step finds the slick used.
    if (hit_ || !other.compareTag("Car")) return;
    auto* car = other.getComponent<CarVariables>();
    if (!car) return;
    // Set only after a CarVariables is found, so an object merely tagged "Car" does not use up the
    // slick.
    hit_ = true;
    startRoutine(car->crashOil());
    if (audioSource) {
        if (crashSound) audioSource->playOneShot(crashSound, 4.0f);
        audioSource->clip = wheelsSound;
        audioSource->loop = false;
        audioSource->setVolume(volumen);
        if (wheelsSound) audioSource->play();
    }
    invoke("volumenOil", 0.1);
    world().destroy(&gameObject(), kRemoval);
    if (auto* box = gameObject().getComponent<Collider>()) box->setEnabled(false);
    if (auto* mesh = gameObject().getComponent<MeshRenderer>()) mesh->setEnabled(false);
    if (smoke) smoke->setActive(true);
    // A car caught by its own slick is stunned but adds nothing to the tally; points need the
    // player's slick and a computer car.
    if (origin && car != origin) ++origin->tally.slickStuns;
    if (player && !car->player && adminRace::admin) adminRace::admin->updateScore(kPoints);
}

// From 0.5 the volume goes 0.48, 0.46 and so on, reaching silence after about 25 calls, or 2.5 s.
// The calls go on until removal, so `volumen` turns negative and is clamped for the audio source.
void oil::volumenOil() {
    volumen -= 0.02f;
    if (audioSource) audioSource->setVolume(std::max(0.0f, volumen));
    invoke("volumenOil", 0.1);
}

}  // namespace dh
