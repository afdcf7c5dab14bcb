// The car state's safety net: floor probe and landings, the stuck check, wrecking, the staggered
// respawn and the contact reactions.
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh {

// ---- Floor probe ----

void CarVariables::floorProbe() {
    if (justJump) return;  // 1 s after a landing, and while wrecked
    if (!rayOrigin2) return;
    const bool found = Physics::raycast(world(), rayOrigin2->position(), -kUp, kFloorRay, hit);
    floorResult(found ? hit.gameObject : nullptr);
}

void CarVariables::floorResult(GameObject* ground) {
    onFloor = ground != nullptr;
    if (onFloor && !wasOnFloor) {
        playOnce(fallSound, 5.0f);
        startRoutine(timeJump());
    }
    if (ground && ground->compareTag("bottom")) destroyCar();
    wasOnFloor = onFloor;
}

Routine CarVariables::timeJump() {
    justJump = true;
    co_await wait(1.0);
    // A wreck in the meantime keeps the probe off until the car has been moved.
    if (!awaitingMove_) justJump = false;
}

// ---- Stuck check, every 0.1 s while racing ----

void CarVariables::die() {
    if (!respawning) {
        const Vec3 p = transform().position();
        if (std::fabs(p.x - AuxX) < kStuckMove && std::fabs(p.z - AuxZ) < kStuckMove)
            destroyCar();  // the respawn re-arms the check
        else
            invoke("die", kStuckPoll);
    }
    // The reference is renewed every fourth poll, after the test.
    Aux2 += 1.0f;
    if (Aux2 >= 4.0f) {
        const Vec3 p = transform().position();
        AuxX = p.x;
        AuxZ = p.z;
        Aux2 = 0.0f;
    }
}

// ---- Wreck and respawn ----

void CarVariables::destroyCar() {
    if (finish || respawning) return;
    justJump = true;
    respawning = true;
    awaitingMove_ = true;
    stopMotor();
    if (wheels) wheels->setActive(false);
    playOnce(explosionSound, 0.8f);
    if (explosion) explosion->setActive(true);
    setBodyMaterial(materialBlack);
    startRoutine(respawn());
}

Routine CarVariables::respawn() {
    if (!respawning) co_return;
    // The section's stagger clock first, then its point: cars wrecked together reappear apart.
    float delay = 0.0f;
    checkPointTransform = nullptr;
    if (checkPoint) {
        delay = checkPoint->getTime();
        checkPointTransform = checkPoint->getPoint();
    }
    carloot = CarLoot::empty;
    if (player && adminRace::admin && adminRace::admin->bottonPower) adminRace::admin->bottonPower->setActive(false);
    co_await wait(delay + 2.0);

    teleport(checkPointTransform);
    awaitingMove_ = false;
    if (wheels) wheels->setActive(true);
    if (explosion) explosion->setActive(false);
    setBodyMaterial(materialNormal);
    onFloor = false;
    justJump = false;
    realTarget();
    if (checkPoint)
        if (auto* gate = checkPoint->gameObject().getComponent<changePoint>())
            if (Transform* lane = gate->getPoint()) target = lane;
    co_await wait(2.0);

    invoke("die", kStuckFirst);
    const Vec3 p = transform().position();
    AuxX = p.x;
    AuxZ = p.z;
    Aux2 = 0.0f;
    respawning = false;
    if (player) startMotorSound();
}

// ---- Contacts ----

void CarVariables::collisionBegin(GameObject& other) {
    if ((other.compareTag("road") && !crashO && onFloor) || (other.compareTag("obstacle") && !crashO)) {
        playOnce(crashSound, 0.7f);
        crashO = true;
        invoke("crashCooldown", 1.0);
    } else if (other.compareTag("Car")) {
        if (!crashC) {
            playOnce(crashSound, 0.7f);
            crashC = true;
            invoke("crashCooldown", 1.0);
        }
        // Running into a car ahead costs speed while touching; a push from behind gives some.
        const Vec3 toOther = other.transform().position() - transform().position();
        const float a = glm::dot(transform().forward(), toOther) >= 0.0f ? kContactSpeed : -kContactSpeed;
        if (velVariation == 0.0f) {
            maxVelocity -= a;
            velVariation = a;
        }
    } else if (other.compareTag("bottom")) {
        destroyCar();
    }
}

void CarVariables::collisionEnd(GameObject& other) {
    if (!other.compareTag("Car")) return;
    maxVelocity += velVariation;
    velVariation = 0.0f;
}

void CarVariables::crashCooldown() {
    crashO = false;
    crashC = false;
}

}  // namespace dh
