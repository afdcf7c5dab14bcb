// Seasons by the clock: number, start, end and the 15 tracks of each season, all from the configuration.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "server/game/game_config.h"

namespace dh::server {

struct Season {
    int number = 1;            // 1, 2, …
    std::int64_t startMs = 0;  // server clock, ms
    std::int64_t endMs = 0;    // start of the next season
    std::vector<int> tracks;   // the track of each level, level 0 first (empty until drawn, see drawSeasonTracks)
};

// The season running at `nowMs`; before the first start it is season 1. `tracks` is left empty: the server
// draws them once per season and keeps them (a season's levels never change while it runs).
Season seasonAt(const SeasonConfig& config, std::int64_t nowMs);
Season seasonNumbered(const SeasonConfig& config, int number);

// The 15 tracks of season `number`, the same for the same seed, pool and files. The pool is narrowed to the
// tracks that have a track file (`withFiles`), since the game builds its race scenes from those files:
// 15 or more left: 15 distinct ones. Fewer: each of them once in a drawn order, then that order again until
// the 15 levels are filled. None left: 15 distinct ones of the whole pool (raced with the default par time).
std::vector<int> drawSeasonTracks(const SeasonConfig& config, int number, const std::set<int>& withFiles);

// When a level (0-based) of the season opens.
std::int64_t levelOpensAtMs(const Season& season, int level);

// findRivals forms no more groups this close to the season's end.
bool groupsClosed(const SeasonConfig& config, const Season& season, std::int64_t nowMs);

}  // namespace dh::server
