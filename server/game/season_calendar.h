// Seasons by the clock: number, start, end and the 15 tracks of each season, all from the configuration.
#pragma once

#include <cstdint>
#include <vector>

#include "server/game/game_config.h"

namespace dh::server {

struct Season {
    int number = 1;            // 1, 2, …
    std::int64_t startMs = 0;  // server clock, ms
    std::int64_t endMs = 0;    // start of the next season
    std::vector<int> tracks;   // 15 distinct track numbers, level 0 first
};

// The season running at `nowMs`; before the first start it is season 1.
Season seasonAt(const SeasonConfig& config, std::int64_t nowMs);
Season seasonNumbered(const SeasonConfig& config, int number);

// When a level (0-based) of the season opens.
std::int64_t levelOpensAtMs(const Season& season, int level);

// findRivals forms no more groups this close to the season's end.
bool groupsClosed(const SeasonConfig& config, const Season& season, std::int64_t nowMs);

}  // namespace dh::server
