/*
 * Works in two steps: parseRaceAnswer turns the server's text into checked numbers, and
 * evaluateRace combines them with place, points and difficulty. The total comes before the reward
 * and the stars, which derive from it. No state is kept, so equal inputs give equal results.
 */
#include "race/race_result.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh {

std::optional<RaceAnswer> parseRaceAnswer(std::string_view text) {
    const std::vector<std::string_view> f = wire::split(text, wire::kFieldSeparator);
    if (f.size() < 3) return std::nullopt;
    const auto ms = wire::parseDouble(f[0]);
    const auto timeScore = wire::parseDouble(f[1]);
    const auto box = wire::parseBool(f[2]);
    if (!ms || !timeScore || !box || *ms < 0.0) return std::nullopt;
    // The fraction is dropped before the range test, so 2147483647.5 still passes. The test keeps
    // the later cast to int in evaluateRace within range.
    const double whole = std::trunc(*timeScore);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return std::nullopt;
    return RaceAnswer{*ms, *timeScore, *box};
}

int placeScoreOf(int position) {
    switch (position) {
        case 1: return 2000;
        case 2: return 1000;
        case 3: return 500;
        default: return 0;
    }
}

// 1225 gives 122.5 and so 122; 1235 gives 123.5 and so 124.
int rewardOf(int total) {
    // Single precision, nearest with halves to even (the default rounding mode).
    return static_cast<int>(std::nearbyint(static_cast<float>(total) / 10.0f));
}

int starsOf(int total) { return total >= 1000 ? std::min(5, total / 1000) : 0; }

// Second and third place leave the difficulty alone; a win at 1.8 gives 2, not 2.3.
float dificultyAfter(int position, float dificulty) {
    if (position == 1) return std::min(2.0f, dificulty + 0.5f);
    if (position >= 4) return std::max(-1.0f, dificulty - 0.5f);
    return dificulty;
}

RaceResult evaluateRace(const RaceAnswer& answer, int position, int score, float dificulty) {
    RaceResult r;
    // Whole minutes in double first: a time far past the hour must not be cast to an integer.
    const double minutes = std::trunc(answer.timeMs / 60000.0);
    r.timeScore = static_cast<int>(answer.timeScore);
    if (minutes > 60) {
        r.timeText = std::string("late");  // not a literal: GCC 12 -O3 warns falsely (-Wrestrict)
        r.timeScoreText = std::string("0");
    } else {
        // 95000 ms is 1 whole minute with 35000 ms left, shown as 1:35.
        const auto seconds = static_cast<long long>((answer.timeMs - minutes * 60000.0) / 1000.0);
        r.timeText = wire::formatInt(static_cast<long long>(minutes)) + ":" + wire::formatInt(seconds);
        r.timeScoreText = wire::formatInt(r.timeScore);
    }
    r.placeScore = placeScoreOf(position);
    r.dificulty = dificultyAfter(position, dificulty);
    // Added in 64 bits, because an int sum could overflow before the clamp. 1234 + 300 + 2000 =
    // 3534 earns a reward of 353 and 3 stars.
    const long long total = static_cast<long long>(r.timeScore) + score + r.placeScore;
    r.total = static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    r.box = answer.box;
    r.reward = rewardOf(r.total);
    r.stars = starsOf(r.total);
    return r;
}

}  // namespace dh
