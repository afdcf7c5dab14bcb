/*
 * Moves the missile each frame, sorts what it touches into solids and hit boxes, and ends the
 * flight in exploit(). Impact and timeout both lead there, and `destroyed` lets only the first of
 * them take effect.
 */
#include "track/missile.h"

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"
#include "vehicles/objetive.h"

namespace dh {

void missile::awake() { bindCall("exploit", [this] { exploit(); }); }

void missile::onEnable() {
    destroyed = false;
    if (!mesh) mesh = gameObject().getComponentInChildren<MeshRenderer>();
    audioSource = gameObject().getComponent<AudioSource>();
    if (audioSource && launchSound) audioSource->playOneShot(launchSound, 1.0f);
    // At the default 40 units per second, 2 s of flight covers 80 units.
    invoke("exploit", kFlight);
}

void missile::update() {
    transform().setPosition(transform().position() +
                            transform().right() * (velocity * static_cast<float>(world().deltaTime())));
}

void missile::hitSolid(const GameObject& other) {
    // Car bodies do not stop it; walls, the ground and other scenery do.
    if (!other.compareTag("Car")) exploit();
}

void missile::onCollisionEnter(const Collision& c) {
    if (c.gameObject) hitSolid(*c.gameObject);
}

void missile::onTriggerEnter(Collider& other) {
    if (destroyed) return;
    // A trigger collider reports solids here too, so they are passed on as if they had collided.
    if (!other.isTrigger()) return hitSolid(other.gameObject());
    if (!other.gameObject().compareTag("shot")) return;
    auto* box = other.gameObject().getComponent<objetive>();
    if (!box || !box->carVar || box->carVar == origin) return;
    CarVariables* car = box->carVar;
    exploit();
    // The flags are read before destroyCar(), so the tally depends on the car's state before this
    // hit.
    if (!car->finish && !car->respawning) {
        ++car->tally.hitByMissiles;
        if (origin) ++origin->tally.missileWrecks;
    }
    box->destroyCar();
    if (player && adminRace::admin) adminRace::admin->updateScore(kPoints);
}

// After a hit at 0.5 s, the delayed call at 2 s finds `destroyed` set and returns, and the object
// goes at 4 s. The object outlives the blast so that the explosion and its sound can play; zero
// velocity keeps them in place.
void missile::exploit() {
    if (destroyed) return;
    if (mesh) mesh->setEnabled(false);
    if (tail) tail->setActive(false);
    if (explosion) explosion->setActive(true);
    velocity = 0.0f;
    if (audioSource && explosionSound) audioSource->playOneShot(explosionSound, 1.0f);
    world().destroy(&gameObject(), kRemoval);
    if (auto* collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
    destroyed = true;
}

}  // namespace dh
