// A 128-bit hash of bytes in two independent lanes, for naming and checking cached files: it
// tells a changed input or a damaged file from the right one, and is no defence against a file
// made on purpose to collide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dh {

class BytesHash {
public:
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        length_ += size;
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        if (size) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, size);
            word(w ^ (std::uint64_t(size) << 56));
        }
    }
    template <class T>
    void addValue(const T& v) {
        add(&v, sizeof v);
    }
    std::uint64_t first() const { return finish(a_ ^ length_); }
    std::uint64_t second() const { return finish(b_ + length_ * 0x9E3779B97F4A7C15ull); }

private:
    static std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    // splitmix64's finaliser: every input bit reaches every output bit.
    static std::uint64_t finish(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void word(std::uint64_t w) {
        a_ = rotl((a_ ^ w) * 0x9E3779B97F4A7C15ull, 29);
        b_ = rotl(b_ + w * 0xC2B2AE3D27D4EB4Full, 31) * 0x165667B19E3779F9ull;
    }

    std::uint64_t a_ = 0x243F6A8885A308D3ull;
    std::uint64_t b_ = 0x13198A2E03707344ull;
    std::uint64_t length_ = 0;
};

}  // namespace dh
