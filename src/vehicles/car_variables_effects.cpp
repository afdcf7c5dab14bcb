// The car state's sounds and looks. Audio sources and materials are the engine's; the car only
// decides what plays and which material the body wears.
#include "engine/game_object.h"
#include "engine/transform.h"
#include "vehicles/car_variables.h"

namespace dh {

void CarVariables::playOnce(AudioClip* clip, float volume) {
    if (!audioSourceCar || !clip) return;
    (void)volume;
}

void CarVariables::setMotorLoop() {}

void CarVariables::restartMotor(float volume) {
    if (!audioSourceMotor || !motorSound) return;
    (void)volume;
}

void CarVariables::stopMotor() {}

void CarVariables::setBodyMaterial(Material* m) { (void)m; }

void CarVariables::teleport(Transform* to) {
    if (!to) return;
    transform().setPosition(to->position());
    transform().setRotation(to->rotation());
}

}  // namespace dh
