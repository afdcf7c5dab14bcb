// A sound as samples at a sample rate, mono: floats in -1..1, or signed 16-bit at half the memory
// (how the game keeps the effects it synthesizes), or made as it plays (the music: minutes of it
// would be megabytes held). The mixer reads them where they lie, resampled to the device's rate as
// they play.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dh {

// Samples made on demand rather than held. A reader gives them in order from where it was sought;
// each voice playing the stream has a reader of its own.
class AudioStream {
public:
    class Reader {
    public:
        virtual ~Reader() = default;
        // The next read starts at `frame` (0 is the start).
        virtual void seek(std::size_t frame) = 0;
        // The next `n` samples, in -1..1; the stream's end is not read past.
        virtual void read(float* out, std::size_t n) = 0;
    };

    virtual ~AudioStream() = default;
    virtual std::size_t frames() const = 0;
    // A reader at the start. It keeps what it reads from alive, whatever happens to the stream.
    virtual std::unique_ptr<Reader> open() const = 0;
};

struct AudioClip {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;      // mono
    std::vector<std::int16_t> pcm;  // or these, mono; one of the two is empty
    std::shared_ptr<const AudioStream> stream;  // or neither, and these made as it plays
    // A clip made without its samples (no sound device to hear them): how many it would have,
    // so a source still plays it for as long.
    std::size_t silentFrames = 0;

    bool audible() const { return !samples.empty() || !pcm.empty() || (stream && stream->frames() > 0); }
    std::size_t frames() const {
        return !samples.empty() ? samples.size() : !pcm.empty() ? pcm.size() : stream ? stream->frames() : silentFrames;
    }
    // Held sample i in -1..1, whichever way the clip keeps them (a stream is read by its readers).
    float at(std::size_t i) const { return samples.empty() ? static_cast<float>(pcm[i]) / 32767.0f : samples[i]; }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A sample in -1..1 as signed 16-bit, clamped.
inline std::int16_t pcm16(float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace dh
