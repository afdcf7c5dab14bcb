// Plays clips on the sound device through SDL2_mixer. Clips are converted to the device format on
// first play and kept while the clip lives; 16-bit clips at the device's rate (the music) play
// from their own samples, without a copy. A voice is a mixer channel plus a serial, so a stale
// voice never stops the sound that reused its channel.
// Loudness: SDL_mixer's channel volume tops out at the clip's own level, so a voice volume of 1
// plays at half of it, leaving room for the louder-than-natural volumes the game uses (a click at
// 2 plays at the clip's full level). Volumes above 2 are heard as 2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace dh {

class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr float kHeadroom = 2.0f;  // the voice volume heard at full channel level

    // nullptr and a reason in `error` when no sound device opens.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error, int channels = 32);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    Voice play(const AudioClipRef& clip, float volume, bool loop) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    void setMasterVolume(float volume) override;

private:
    SdlMixerAudioBackend() = default;
    struct Converted {
        std::weak_ptr<const AudioClip> source;
        std::vector<std::uint8_t> bytes;  // device format; the chunk points into it
        // Or the clip itself, when the chunk points into its samples: held while it may play.
        std::shared_ptr<const AudioClip> playsInPlace;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        Voice voice = 0;
        float volume = 0.0f;
    };
    Mix_Chunk* chunkFor(const AudioClipRef& clip);
    int channelOf(Voice voice) const;
    void applyVolume(int channel);
    void sweepClips();

    int rate_ = 44100;
    int deviceChannels_ = 1;
    std::uint16_t format_ = 0;  // SDL's audio format of the device
    float master_ = 1.0f;
    Voice next_ = 1;
    std::vector<Channel> channels_;
    std::unordered_map<const AudioClip*, Converted> clips_;
};

}  // namespace dh
