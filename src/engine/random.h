// Seeded random draws: the same seed gives the same game on one build.
// Integer draws are uniform over an inclusive range; real draws include both bounds.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace dh {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }

    // lo..hi inclusive; lo > hi swaps them.
    int range(int lo, int hi) {
        if (lo > hi) std::swap(lo, hi);
        return std::uniform_int_distribution<int>(lo, hi)(engine_);
    }
    // lo..hi, both bounds reachable.
    float range(float lo, float hi) {
        if (lo > hi) std::swap(lo, hi);
        if (lo == hi) return lo;
        return std::uniform_real_distribution<float>(lo, std::nextafter(hi, std::numeric_limits<float>::max()))(
            engine_);
    }
    double value01() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace dh
