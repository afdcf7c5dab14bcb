#include "engine/audio/audio_system.h"

#include <algorithm>

namespace dh {

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_) backend_->setMasterVolume(masterVolume_);
}

}  // namespace dh
