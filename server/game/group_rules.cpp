/*
 * Sorts players into brackets by their previous season's points.
 */
#include "server/game/group_rules.h"

namespace dh::server {

std::int64_t previousSeasonPoints(const PlayerRecord& record, int currentSeason) {
    if (record.prevSeason == currentSeason - 1) return record.prevPoints;
    return 0;
}

int bracketFor(std::int64_t previousPoints) {
    if (previousPoints <= 0) return 0;
    int bracket = 1;
    // Upper bounds run 4000, 12000, 28000 and so on; 12000 points pass two of them and land in
    // bracket 3.
    for (std::int64_t upper = 4000; previousPoints >= upper && bracket < kBrackets - 1; upper = upper * 2 + 4000) {
        ++bracket;
    }
    return bracket;
}

}  // namespace dh::server
