#include "profile/season_total.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace dh {
namespace {

// nearbyint follows the rounding mode, which is round-half-even unless someone changed it.
double roundHalfEven(double v) {
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

}  // namespace

float stampSeasonTotal(int season, const std::vector<int>& board) {
    double sum = 0.0;
    for (int points : board) sum += points;
    const float fraction = static_cast<float>(roundHalfEven(sum) / 1'000'000.0);
    return static_cast<float>(season) + fraction;
}

int seasonPoints(float value, int season, bool clamped) {
    const float s = static_cast<float>(season);
    if (clamped && value < s) value = s;
    const double points = roundHalfEven((value - s) * 1'000'000.0f);
    // A total far outside any season (a damaged record) must not overflow the int.
    if (!(points > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(points < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(points);
}

}  // namespace dh
