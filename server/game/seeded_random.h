// A small deterministic generator (splitmix64): the same seed always gives the same draws.
#pragma once

#include <cstdint>

namespace dh::server {

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound); bound > 0. The bias of the modulo is below 2^-40 for the small bounds used here.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    // Uniform in [low, high], both included.
    int between(int low, int high) { return low + static_cast<int>(below(std::uint64_t(high - low) + 1)); }

private:
    std::uint64_t state_;
};

}  // namespace dh::server
