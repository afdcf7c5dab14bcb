// A sound as samples at a sample rate, mono: floats in -1..1, or signed 16-bit at half the memory
// (how the game keeps the music and effects it synthesizes). The mixer reads them where they lie,
// resampled to the device's rate as they play.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dh {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;      // mono
    std::vector<std::int16_t> pcm;  // or these, mono; one of the two is empty
    // A clip made without its samples (no sound device to hear them): how many it would have,
    // so a source still plays it for as long.
    std::size_t silentFrames = 0;

    bool audible() const { return !samples.empty() || !pcm.empty(); }
    std::size_t frames() const { return !samples.empty() ? samples.size() : !pcm.empty() ? pcm.size() : silentFrames; }
    // Sample i in -1..1, whichever way the clip keeps them.
    float at(std::size_t i) const { return samples.empty() ? static_cast<float>(pcm[i]) / 32767.0f : samples[i]; }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A sample in -1..1 as signed 16-bit, clamped.
inline std::int16_t pcm16(float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace dh
