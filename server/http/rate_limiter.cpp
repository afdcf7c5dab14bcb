/*
 * Token buckets spread over shards by key hash: one shard's mutex covers the sweep, refill and
 * spending, so only keys of the same shard wait for each other.
 */
#include "server/http/rate_limiter.h"

#include <algorithm>
#include <functional>

namespace dh::server {

bool RateLimiter::allow(std::string_view key, std::int64_t nowMs) {
    if (!enabled()) return true;
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() > kSweepAbove) {
        // A bucket that has earned back its whole burst is the same as no bucket.
        const double refillMs = limit_.burst / limit_.perSecond * 1000.0;
        std::erase_if(shard.buckets, [&](const auto& entry) {
            return static_cast<double>(nowMs - entry.second.atMs) >= refillMs;
        });
    }
    auto [at, fresh] = shard.buckets.try_emplace(std::string(key), Bucket{limit_.burst, nowMs});
    Bucket& b = at->second;
    if (!fresh) {
        // With burst 5 and 2 per second, 0.5 tokens become 2.5 after 1000 ms; a long pause stops
        // at 5.
        b.tokens = std::min(limit_.burst, b.tokens + static_cast<double>(nowMs - b.atMs) * limit_.perSecond / 1000.0);
        b.atMs = nowMs;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace dh::server
