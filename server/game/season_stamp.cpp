/*
 * Packs a season number and points into one float and back; the higher the season, the coarser the
 * points that come back.
 */
#include "server/game/season_stamp.h"

#include <cmath>

namespace dh::server {

float stampTotal(int season, std::int64_t points) {
    return static_cast<float>(season) + static_cast<float>(static_cast<double>(points) / 1e6);
}

std::int64_t stampedPoints(float total, int season, bool clamped) {
    const float base = static_cast<float>(season);
    if (clamped && total < base) total = base;
    return static_cast<std::int64_t>(std::nearbyint((total - base) * 1e6f));
}

}  // namespace dh::server
