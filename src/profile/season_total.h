// Season-stamped totals: a season score kept in one 32-bit float as season + points / 1,000,000.
// Exact only while the points stay below 1,000,000; from season 16 on the float's step makes the
// read-back one point off at times.
#pragma once

#include <vector>

namespace dh {

// season + round-half-even(sum of board) / 1,000,000; the sum in double, the addition in float.
float stampSeasonTotal(int season, const std::vector<int>& board);

// Points of `value` for season `s`: (value - s) * 1,000,000 in float, rounded half to even.
// Clamped: a value below s counts as s, so a total of an older season reads 0.
int seasonPoints(float value, int season, bool clamped);

}  // namespace dh
