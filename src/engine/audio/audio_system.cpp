/*
 * Clamps and remembers the master volume, passing it to the backend at once or, during a pause, on
 * resume.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

namespace dh {

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_ && !held_) backend_->setMasterVolume(masterVolume_);
}

void AudioSystem::pausedChanged(bool paused) {
    held_ = paused;
    if (backend_) backend_->setMasterVolume(paused ? 0.0f : masterVolume_);
}

}  // namespace dh
