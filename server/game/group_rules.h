// Groups of eight: which players count as similar, and the drivers that fill a group's empty seats.
#pragma once

#include <cstdint>

#include "server/game/player_record.h"

namespace dh::server {

inline constexpr int kGroupSeats = 8;
inline constexpr int kBrackets = 7;

// The player's total of the season before `currentSeason` (0 if it did not play it or has not ended it).
std::int64_t previousSeasonPoints(const PlayerRecord& record, int currentSeason);

// Players of one bracket share groups: 0 for no points, then ranges that double (1..3999, 4000..11999,
// 12000..27999, 28000..59999, 60000..123999, 124000 and more).
int bracketFor(std::int64_t previousPoints);

}  // namespace dh::server
