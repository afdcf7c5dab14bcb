/*
 * Derives a record's totals on demand from its board and previous season.
 */
#include "server/game/player_record.h"

#include <numeric>

#include "server/game/season_stamp.h"

namespace dh::server {

std::int64_t PlayerRecord::points() const { return std::accumulate(board.begin(), board.end(), std::int64_t{0}); }

float PlayerRecord::average1() const { return stampTotal(seasonPlayer, points()); }

// Season 0 means no previous season, so nothing is stamped.
float PlayerRecord::average2() const { return prevSeason == 0 ? 0.0f : stampTotal(prevSeason, prevPoints); }

}  // namespace dh::server
