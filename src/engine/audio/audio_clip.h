// A sound as samples: mono floats in -1..1 at a sample rate. Content synthesizes them; backends
// convert them to the device format on first play.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dh {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;      // samples per second
    std::vector<float> samples;  // mono

    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace dh
