#include "vehicles/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "race/admin_race.h"
#include "vehicles/car_variables.h"
#include "vehicles/driving.h"
#include "vehicles/fixed_touch_field.h"

namespace dh {

void CarController::start() {
    carVar = gameObject().getComponent<CarVariables>();
    if (carVar && !rigidBody) rigidBody = carVar->rigidBody;
}

void CarController::fixedUpdate() {
    if (!carVar) return;
    GetInput();
    HandleMotor();
    HandleSteering();
}

float CarController::steerInput(const Vec2& touchDist) { return std::clamp(2.0f * touchDist.x, -1.0f, 1.0f); }

void CarController::GetInput() {
    const FixedTouchField* field = adminRace::admin ? adminRace::admin->touchFild : nullptr;
    horizontalInput = field ? steerInput(field->TouchDist) : 0.0f;
    // Desktop: a held arrow or A/D key is full steer; both sides held cancel out.
    const Input& in = world().input();
    const bool right = in.keyHeld(Key::Right) || in.keyHeld(Key::D);
    const bool left = in.keyHeld(Key::Left) || in.keyHeld(Key::A);
    if (left || right) horizontalInput = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
}

void CarController::HandleMotor() {
    driving::handleMotor(rigidBody, frontLeftWheel, frontRightWheel, motorForce, carVar->maxVelocity);
}

void CarController::applyCorridor() { driving::applyCorridor(transform(), carVar->angleMin, carVar->angleMax); }

void CarController::setPitch(float pitch) {
    Transform& t = transform();
    Vec3 e = t.eulerAngles();
    e.x = pitch;
    t.setEulerAngles(e);
}

void CarController::HandleSteering() {
    // Stunned: the wheels keep their last angle and the input is ignored.
    if (!carVar->oil) {
        applyCorridor();
        // The car's own steering strength, without the section's factors.
        currentSteerAngle = carVar->AngVelocity * horizontalInput;
        driving::setSteerAngle(frontLeftWheel, frontRightWheel, currentSteerAngle);
        // The rate of turn is about the vertical axis (world y here); a car that stays level
        // never turns about the others, so they would never squeal.
        const float turnRate = std::fabs(driving::bodyAngularVelocity(rigidBody).y);
        if ((turnRate > maxAngular || curving == 1) && carVar->onFloor && !carVar->ramp) {
            makeWheelsSound();
            if (curving == 0) startRoutine(timeWheelsSound());
        } else {
            muteWheelsSound();
            curving = 0;
        }
    }
    // Also while stunned, and for nose-up pitches too.
    if (!carVar->onFloor) {
        const float pitch = transform().eulerAngles().x;
        const float limited = driving::playerAirPitch(pitch);
        if (limited != pitch) setPitch(limited);
    }
}

void CarController::makeWheelsSound() {
    if (sound || carVar->crashO || !carVar->onFloor) return;
    sound = true;
    if (!audioSourceWheels) return;
    audioSourceWheels->clip = wheelsSound;
    audioSourceWheels->loop = true;
    audioSourceWheels->setVolume(0.5f);
    audioSourceWheels->play();
}

Routine CarController::timeWheelsSound() {
    curving = 1;
    co_await wait(0.5);
    curving = 2;
}

void CarController::muteWheelsSound() {
    sound = false;
    if (!audioSourceWheels) return;
    audioSourceWheels->loop = false;
    audioSourceWheels->stop();
}

}  // namespace dh
