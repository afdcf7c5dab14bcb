// Season end: the reward by the place the server computes in the player's group, once, and the reset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/game/applied.h"
#include "server/game/outcome.h"
#include "server/game/player_record.h"
#include "server/game/season_calendar.h"

namespace dh::server {

// A member's points for `season`: its board when the board is of that season, its previous total when it
// has already ended that season, else 0.
std::int64_t memberPoints(const PlayerRecord& member, int season);

// The player's place 0..7 among the group: every rival with as many points or more is ahead (the player is
// the group's last member, so ties go to the rivals).
int groupPlace(std::int64_t playerPoints, const std::vector<std::int64_t>& rivalPoints);

// The answer is the server time. A standing of the last season with its group's seven rival totals pays by
// place; a standing older than that, or without a group, pays nothing. Either way the standing is reset:
// previous total = the ended one, board zeros, no group, seasonPlayer = current. A standing that is already
// current (a repeat after a lost answer) changes nothing and still gets the time.
Outcome<Applied> endSeason(const PlayerRecord& record, const Season& current,
                           const std::optional<std::vector<std::int64_t>>& rivalPoints, std::int64_t nowMs);

}  // namespace dh::server
