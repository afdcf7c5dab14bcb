// Where sounds go: the sound device (SDL, our own mix), a recorder in tests, or nowhere (headless).
// Volumes here are the source's effective volume before the master volume; 1 is a clip's natural
// loudness and values above 1 are allowed (the game plays clicks at 2).
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace dh {

class AudioBackend {
public:
    using Voice = std::uint64_t;  // 0 is never a live voice

    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning. Returns 0 when it cannot play (no free channel, empty clip).
    virtual Voice play(const AudioClipRef& clip, float volume, bool loop) = 0;
    // Stopping a voice that ended or never was does nothing.
    virtual void stop(Voice voice) = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    // The listener's volume, 0..1, applied on top of every voice.
    virtual void setMasterVolume(float volume) = 0;
};

}  // namespace dh
