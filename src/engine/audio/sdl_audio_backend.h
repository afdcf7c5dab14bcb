// Plays clips on the sound device: SDL's audio callback asks the voice mixer for each buffer.
// The device is opened as signed 16-bit mono (every clip is mono; SDL spreads it over the
// speakers and converts to what the hardware takes). Calls here take the device's lock for the
// moment they change a voice; clips of ended voices are let go outside it.
#pragma once

#include <SDL_audio.h>

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_mixer.h"

namespace dh {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kRate = 44100;

    // nullptr and a reason in `error` when no sound device opens.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error, int voices = 32);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    Voice play(const AudioClipRef& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    void setMasterVolume(float volume) override;

    int playing() const;

private:
    explicit SdlAudioBackend(int voices) : mixer_(kRate, voices) {}
    static void fill(void* self, Uint8* stream, int bytes);
    // Runs `change` on the mixer under the device's lock, then frees the clips it is done with.
    template <typename Change>
    auto locked(Change&& change) const;

    mutable VoiceMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace dh
