// Season-stamped totals: one float holding season + points / 1,000,000.
#pragma once

#include <cstdint>

namespace dh::server {

// season + points / 1e6, the addition in single precision as the game does it.
float stampTotal(int season, std::int64_t points);

// (total - season) * 1e6 in single precision, to the nearest whole number (halves to even). Clamped: a total
// below `season` counts as `season` (0 points).
std::int64_t stampedPoints(float total, int season, bool clamped);

}  // namespace dh::server
