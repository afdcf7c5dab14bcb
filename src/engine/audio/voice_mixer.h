// The sum of the voices playing, as the sound device's signed 16-bit mono samples. Each voice
// reads its clip where it lies, resampled to the device's rate as it plays, so no clip is copied; a
// streamed clip is read a window ahead of the voice (and not at all while the voice is silent).
// The sum is taken in floats. When many loud voices add up past full scale (the engines revving
// at the start), the whole mix is turned down within a few milliseconds and back up over a quarter
// of a second; what is left above the knee is bent below full scale instead of clipping.
// Not thread-safe: the device's callback and the game share it under the device's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace dh {

class VoiceMixer {
public:
    // The voice volume heard at the clip's own level: a volume of 1 plays at half of it, leaving
    // room for the louder-than-natural volumes the game uses (a click at 2 plays at full level).
    // Volumes above 2 are heard as 2.
    static constexpr float kHeadroom = 2.0f;
    // Up to here the sum passes as it is; above, it bends smoothly toward full scale.
    static constexpr float kKnee = 0.9f;
    // The turned-down mix peaks at the knee; seconds to get there, and back to full gain.
    static constexpr double kAttackSeconds = 0.002, kReleaseSeconds = 0.25;

    VoiceMixer(int deviceRate, int voices);

    AudioBackend::Voice play(const AudioClipRef& clip, float volume, bool loop);
    void stop(AudioBackend::Voice voice);
    void setVolume(AudioBackend::Voice voice, float volume);
    void setMasterVolume(float volume);
    // Writes `frames` samples of the sum, and moves on every voice; voices that reach their end
    // stop (their clips are let go by takeFinished).
    void mix(std::int16_t* out, std::size_t frames);
    // The clips of voices that ended, handed over so the caller frees them outside the device's lock.
    std::vector<AudioClipRef> takeFinished();

    int playing() const;
    // The level a voice's samples are multiplied by (0 for no such voice).
    float level(AudioBackend::Voice voice) const;
    float gain() const { return gain_; }

    // x itself up to the knee; above it, rising smoothly toward 1 and never past it.
    static float bend(float x);

    // Samples of a streamed clip a voice reads ahead.
    static constexpr std::size_t kStreamWindow = 1024;

private:
    struct Slot {
        AudioBackend::Voice voice = 0;  // 0: free, or ended with its clip still to be let go
        AudioClipRef clip;
        double position = 0.0;  // in the clip's samples
        double step = 1.0;      // clip samples per device sample
        float volume = 0.0f;
        float level = 0.0f;
        bool loop = false;
        // A streamed clip's reader, and its samples [from, from + have) in the window.
        std::unique_ptr<AudioStream::Reader> reader;
        std::vector<float> window;
        std::size_t from = 0, have = 0;
        float first = 0.0f;  // the stream's first sample, blended to across a loop's seam
    };
    Slot* find(AudioBackend::Voice voice);
    const Slot* find(AudioBackend::Voice voice) const;
    void updateLevel(Slot& s) const;
    void mixSlot(Slot& s, std::size_t frames);
    // The streamed samples from i on, at least min(want, kStreamWindow, what is left) of them.
    static const float* streamed(Slot& s, std::size_t i, std::size_t want);

    int rate_;
    float master_ = 1.0f;
    float gain_ = 1.0f;  // of the whole mix, below 1 while loud sums are turned down
    AudioBackend::Voice next_ = 1;
    std::vector<Slot> slots_;
    std::vector<float> sum_;
};

}  // namespace dh
