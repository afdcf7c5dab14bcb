// The car state's sounds and looks. Audio sources and materials are the engine's; the car only
// decides what plays and which material the body wears.
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/transform.h"
#include "vehicles/car_variables.h"

namespace dh {

void CarVariables::playOnce(const AudioClipRef& clip, float volume) {
    if (audioSourceCar && clip) audioSourceCar->playOneShot(clip, volume);
}

void CarVariables::setMotorLoop() {
    if (audioSourceMotor) audioSourceMotor->loop = true;
}

void CarVariables::restartMotor(float volume) {
    if (!audioSourceMotor) return;
    audioSourceMotor->setVolume(volume);
    audioSourceMotor->clip = motorSound;
    audioSourceMotor->play();
}

void CarVariables::stopMotor() {
    if (audioSourceMotor) audioSourceMotor->stop();
}

void CarVariables::setBodyMaterial(const MaterialRef& m) {
    if (!m) return;
    for (MeshRenderer* r : bodyRenderers)
        if (r) r->material = m;
}

void CarVariables::teleport(Transform* to) {
    if (!to) return;
    transform().setPosition(to->position());
    transform().setRotation(to->rotation());
    // The fall or the crash that wrecked the car does not carry over to the respawn point.
    if (rigidBody) {
        rigidBody->setVelocity(Vec3(0.0f));
        rigidBody->setAngularVelocity(Vec3(0.0f));
    }
}

}  // namespace dh
