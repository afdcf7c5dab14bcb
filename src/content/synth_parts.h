// Small building blocks of the synthesized sounds and music: deterministic noise and a one-pole
// low-pass filter.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace dh::synth {

inline constexpr double kTau = 2.0 * std::numbers::pi;

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; `cutoff` in Hz may change per sample.
class LowPass {
public:
    float step(float x, double cutoff, int rate) { return step(x, coefficient(cutoff, rate)); }
    // With a coefficient worked out once, for a cutoff that holds over many samples.
    float step(float x, float a) {
        y_ += a * (x - y_);
        return y_;
    }
    static float coefficient(double cutoff, int rate) {
        return static_cast<float>(1.0 - std::exp(-kTau * cutoff / rate));
    }

private:
    float y_ = 0.0f;
};

}  // namespace dh::synth
