// The world's audio: the backend sources play on and the listener's master volume. Add it to a
// world to hear sources; without it (or without a backend) sources keep their state silently.
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/engine_system.h"

namespace dh {

class AudioSystem : public EngineSystem {
public:
    // The backend is not owned and must outlive the system; nullptr is silence.
    explicit AudioSystem(AudioBackend* backend = nullptr) : backend_(backend) {}

    AudioBackend* backend() const { return backend_; }

    // 0..1 (clamped); 0 mutes everything, 1 is full volume.
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    // Silent while the world is paused; the master volume comes back on resume.
    void pausedChanged(bool paused) override;

private:
    AudioBackend* backend_;
    float masterVolume_ = 1.0f;
    bool held_ = false;  // paused: the backend is silent
};

}  // namespace dh
