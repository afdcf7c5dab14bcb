// Token buckets per key (a device id, an address): each key may spend `burst` at once and earns back `perSecond`.
// A refused request changes nothing; buckets of keys that went quiet are forgotten, so memory stays bounded.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dh::server {

struct RateLimit {
    double perSecond = 0;  // 0 = no limit
    double burst = 0;
};

class RateLimiter {
public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // True when `key` may spend one token at `nowMs` (steady clock), and spends it.
    bool allow(std::string_view key, std::int64_t nowMs);
    bool enabled() const { return limit_.perSecond > 0; }

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t atMs = 0;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kSweepAbove = 50'000;  // keys per shard before full buckets are dropped

    RateLimit limit_;
    std::array<Shard, kShards> shards_;
};

}  // namespace dh::server
