#include "vehicles/car_ai.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "vehicles/candidates.h"
#include "vehicles/car_variables.h"
#include "vehicles/driving.h"

namespace dh {

void CarAI::awake() { bindCall("findTarget", [this] { findTarget(); }); }

void CarAI::start() {
    carVar = gameObject().getComponent<CarVariables>();
    if (carVar && !rigidBody) rigidBody = carVar->rigidBody;
    invoke("findTarget", 1.0);
    shooting = false;
}

void CarAI::fixedUpdate() {
    if (!carVar) return;
    HandleMotor();
    HandleSteering();
    if (carVar->carloot != CarLoot::empty) power();
    if (checkDist)
        checkDistance();
    else
        findTarget();
}

void CarAI::HandleMotor() {
    driving::handleMotor(rigidBody, frontLeftWheel, frontRightWheel, motorForce, carVar->maxVelocity);
}

void CarAI::applyCorridor() { driving::applyCorridor(transform(), carVar->angleMin, carVar->angleMax); }

void CarAI::HandleSteering() {
    if (carVar->oil) return;  // stunned: no steering, no corridor, no levelling
    Transform& t = transform();
    applyCorridor();
    if (carVar->target) {
        const Vec3 goal = carVar->target->position();
        const float lx = t.inverseTransformPoint(goal).x;
        const float strength = carVar->AngVelocity + carVar->bonusAngVelocity;
        currentSteerAngle = driving::aiWheelSteer(lx, strength * carVar->typeCurve);
        driving::setSteerAngle(frontLeftWheel, frontRightWheel, currentSteerAngle);
        // Nearly ahead: wheels straight, the body swings toward the target instead.
        if (currentSteerAngle == 0.0f && glm::length(driving::bodyVelocity(rigidBody)) > 2.0f) {
            const Vec3 e = t.eulerAngles();
            angleXAux = e.x;
            angleZAux = e.z;
            Vec3 dir = goal - t.position();
            if (glm::length(dir) > 0.0f) dir = glm::normalize(dir);
            dir.y = 0.0f;
            const float fraction = carVar->typeCurve * static_cast<float>(Clock::kFixedStep) * strength;
            const Quat turned = slerp(t.rotation(), lookRotation(dir, kUp), fraction);
            t.setEulerAngles(Vec3(angleXAux, quatToEuler(turned).y, angleZAux));
        }
    }
    applyCorridor();
    if (!carVar->onFloor) {
        Vec3 e = t.eulerAngles();
        e.x = driving::aiAirPitch(e.x);
        e.z = 0.0f;
        t.setEulerAngles(e);
    }
}

void CarAI::power() {
    if (!carVar->rayOrigin1) return;
    const Transform& origin = *carVar->rayOrigin1;
    if (carVar->carloot == CarLoot::ammunition) {
        GameObject* hit = castRay(origin.position(), origin.forward(), kShootRay);
        if (hit && hit->compareTag("shot")) {
            // The aim takes over from any detour: it is tested by the shot, not by passing.
            checkDist = false;
            startRoutine(carVar->changeTargetShoot(&hit->transform()));
            startRoutine(Shoot());
        }
    } else if (carVar->carloot == CarLoot::oil) {
        GameObject* hit = castRay(origin.position(), -origin.forward(), kOilRay);
        if (hit && hit->compareTag("shot")) startRoutine(carVar->throwOil(0.0f));
    }
    // A speed power is fired at straight sections by the gates.
}

Routine CarAI::Shoot() {
    shooting = true;
    co_await wait(1.0);
    shooting = false;
}

void CarAI::findTarget() {
    if (!carVar) return;
    // No search while aiming: a claim now would take the enemy for the route waypoint.
    if (!shooting && !carVar->aiming && carVar->rayOrigin1) {
        const bool curve = carVar->curving;
        const int rays = curve ? 5 : 11;
        const float minDistance = curve ? 3.0f : 2.5f;
        const Transform& origin = *carVar->rayOrigin1;
        const Vec3 from = origin.position();
        const Vec3 ahead = origin.forward();
        std::array<Vec3, 15> dirs;
        for (int i = 0; i < rays; ++i)
            dirs[static_cast<std::size_t>(i)] = glm::angleAxis(glm::radians(angels[static_cast<std::size_t>(i)]), kUp) * ahead;
        // Only a marker can end the search, and most of the time none is in reach: the rays
        // are cast only when a "hit" collider lies in the box around the fan.
        const int cast = markerNear(from, dirs.data(), rays) ? rays : 0;
        for (int i = 0; i < cast; ++i) {
            GameObject* hit = castRay(from, dirs[static_cast<std::size_t>(i)], carVar->rayLength);
            if (!hit || !hit->compareTag("hit")) continue;
            cadidate = hit->getComponent<Candidates>();
            if (!cadidate || cadidate->taken) continue;
            if (glm::distance(transform().position(), hit->transform().position()) <= minDistance) continue;
            cadidate->taken = true;
            cadidate->carAi = this;
            carVar->targetAux = carVar->target;
            carVar->target = &hit->transform();
            carVar->tempTarget = true;
            break;
        }
    }
    if (carVar->tempTarget && !carVar->aiming && carVar->target) {
        getAxis(carVar->target->position());
        checkDist = true;
    }
}

void CarAI::getAxis(const Vec3& p) {
    const Vec3 car = transform().position();
    const float dx = p.x - car.x;
    const float dz = p.z - car.z;
    inXaxis = std::fabs(dx) > std::fabs(dz);
    pos = inXaxis ? p.x > car.x : p.z > car.z;
}

void CarAI::checkDistance() {
    // A respawn or the finish ended the detour already; the claim was freed with it.
    if (!carVar->tempTarget || !carVar->target) {
        checkDist = false;
        invoke("findTarget", 0.1);
        return;
    }
    const Vec3 t = carVar->target->position();
    const Vec3 car = transform().position();
    const float e = carVar->error;
    bool passed;
    if (inXaxis)
        passed = pos ? car.x > t.x - e : car.x < t.x + e;
    else
        passed = pos ? car.z > t.z - e : car.z < t.z + e;
    if (!passed) return;
    if (cadidate) cadidate->taken = false;
    carVar->realTarget();
    checkDist = false;
    invoke("findTarget", 0.1);
}

void CarAI::stopCheking() {
    if (!checkDist) return;
    carVar->realTarget();
    checkDist = false;
    invoke("findTarget", 0.1);
}

std::uint32_t CarAI::raysMask() { return adminRace::admin ? adminRace::admin->raysMask : Physics::kDefaultRaycastLayers; }

bool CarAI::markerNear(const Vec3& from, const Vec3* dirs, int rays) {
    const float length = carVar->rayLength;
    if (!(length > 0.0f)) return false;  // such rays hit nothing
    Vec3 lo = from, hi = from;
    for (int i = 0; i < rays; ++i) {
        const Vec3 end = from + glm::normalize(dirs[i]) * length;
        lo = glm::min(lo, end);
        hi = glm::max(hi, end);
    }
    const Vec3 pad(0.01f);  // rounding: the rays' own ends may differ in the last bits
    return Physics::anyColliderInBox(world(), lo - pad, hi + pad, raysMask(), rigidBody,
                                     [](const Collider& c) { return c.gameObject().compareTag("hit"); });
}

GameObject* CarAI::castRay(const Vec3& origin, const Vec3& direction, float length) {
    const std::uint32_t mask = raysMask();
    // The rays start inside the car's own body and hit box, which they never report: skipping
    // the car saves testing it on every ray.
    return Physics::raycast(world(), origin, direction, length, hit, mask, rigidBody) ? hit.gameObject : nullptr;
}

}  // namespace dh
