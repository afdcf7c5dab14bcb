#include "vehicles/car_variables.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"
#include "vehicles/candidates.h"

namespace dh {

void CarVariables::awake() {
    if (!rigidBody) rigidBody = gameObject().getComponent<Rigidbody>();
    bindCall("die", [this] { die(); });
    bindCall("playSound", [this] { playSound(); });
    bindCall("crashCooldown", [this] { crashCooldown(); });
}

void CarVariables::fixedUpdate() { floorProbe(); }

void CarVariables::onCollisionEnter(const Collision& c) {
    if (c.gameObject) collisionBegin(*c.gameObject);
}

void CarVariables::onCollisionExit(const Collision& c) {
    if (c.gameObject) collisionEnd(*c.gameObject);
}

void CarVariables::StartCar() {
    const Vec3 p = transform().position();
    AuxX = p.x;
    AuxZ = p.z;
    // A level-1 car keeps its asset values.
    level -= 1.0f;
    AngVelocity += level * escalateAV;
    maxVelocity += level * kLevelSpeed;
    invoke("die", kStuckFirst);
    respawning = oil = curving = finish = crashO = crashC = justJump = ramp = false;
    onFloor = wasOnFloor = true;
    turbo1Count = turboPower = 0;
    velVariation = 0.0f;
    awaitingMove_ = false;
    // No pad has boosted the car yet, so the first one it meets counts.
    speed = nullptr;
    if (turbo1) turbo1->setActive(false);
    if (turbo2) turbo2->setActive(false);
    if (player) startMotorSound();
}

// ---- Targets ----

Routine CarVariables::changeTarget(Transform* newTarget, dh::checkPoint* newCheckPoint, std::int32_t timeMin,
                                   std::int32_t timeMax) {
    checkPoint = newCheckPoint;
    // timeMin .. timeMax - 1 hundredths; equal bounds give timeMin.
    const int t = world().random().range(timeMin, std::max(timeMin, timeMax - 1));
    co_await wait(t / 100.0);
    // While a temporary target is followed, only the kept route waypoint moves on.
    if (tempTarget)
        targetAux = newTarget;
    else
        target = newTarget;
}

void CarVariables::realTarget() {
    if (!tempTarget) return;
    if (target)
        if (auto* marker = target->gameObject().getComponent<Candidates>()) {
            marker->carAi = nullptr;
            marker->taken = false;
        }
    target = targetAux;
    tempTarget = false;
    aiming = false;
}

float CarVariables::getDistance() const {
    const Transform* t = tempTarget ? targetAux : target;
    if (!t) return 0.0f;
    return glm::distance(transform().position(), t->position());
}

// ---- Boosts and turbos: each adds its own bonus for its own time, so they stack ----

void CarVariables::changeVelocity(float bonus, float time) { startRoutine(boost(bonus, time)); }

void CarVariables::changeVelocityTurbo(float bonus, float time) { startRoutine(turboBoost(bonus, time)); }

Routine CarVariables::boost(float bonus, float time) {
    maxVelocity += bonus;
    if (turbo1) turbo1->setActive(true);
    ++turbo1Count;
    playOnce(acelerateSound, 2.0f);
    co_await wait(time);
    maxVelocity -= bonus;
    if (--turbo1Count == 0 && turbo1) turbo1->setActive(false);
}

Routine CarVariables::turboBoost(float bonus, float time) {
    maxVelocity += bonus;
    if (turbo2) turbo2->setActive(true);
    ++turboPower;
    playOnce(time < 2.0f ? fire1Sound : fire2Sound, 2.0f);
    co_await wait(time);
    maxVelocity -= bonus;
    if (--turboPower == 0 && turbo2) turbo2->setActive(false);
}

// ---- Finish ----

Routine CarVariables::FinishRace() {
    finish = true;
    co_await wait(4.0);
    realTarget();
    gameObject().setActive(false);
}

// ---- Engine sound: restarts 20 times at rising volume over 3.8 s, then loops at 0.095 ----

void CarVariables::startMotorSound() {
    volumen = 0.0f;
    setMotorLoop();
    playSound();
}

void CarVariables::playSound() {
    // Twenty float additions of 0.005 reach 0.100000009, so exactly 20 restarts.
    if (volumen >= 0.1f) return;
    restartMotor(volumen);
    volumen += 0.005f;
    invoke("playSound", 0.2);
}

}  // namespace dh
