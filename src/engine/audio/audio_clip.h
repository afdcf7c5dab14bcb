// A sound as samples: mono floats in -1..1 at a sample rate. Content synthesizes them; backends
// convert them to the device format on first play.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dh {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;  // mono
    // A clip made without its samples (no sound device to hear them): how many it would have,
    // so a source still plays it for as long.
    std::size_t silentFrames = 0;

    std::size_t frames() const { return samples.empty() ? silentFrames : samples.size(); }
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace dh
