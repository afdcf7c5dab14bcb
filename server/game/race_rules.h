// Race results: the server's race time and time score, the board, the season-stamped total, coins and the box.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/game/applied.h"
#include "server/game/game_config.h"
#include "server/game/outcome.h"
#include "server/game/player_record.h"
#include "server/game/season_calendar.h"

namespace dh::server {

// saveRace's values after the player id, read and range-checked.
struct RaceReport {
    int level = 0;         // 0..14
    int place = 1;         // 1..8
    double startMs = 0;    // the getTime answer the race scene received
    double timer = 0;      // the race scene's par time, seconds
    int points = 0;        // pickups, hits, zombies
    bool bonus = false;    // raced one of the level's bonus cars
    std::string request;   // the values as sent, joined by ",", to recognise a repeat
};

// Par time (seconds) of a track number, or nothing when its track file is missing.
using ParTimeLookup = std::function<std::optional<double>(int track)>;

// Applies a race: checks the season, the start time (not in the future, at most an hour old, after the last
// saved race and after the level opened), the par time against the level's track, the bonus car; then
// race time = now - start, time score, board best, box flag, coins. A repeat of the last race (same start,
// same values) gets the same answer and changes nothing.
Outcome<Applied> saveRace(const PlayerRecord& record, const RaceReport& report, const Season& current,
                          const ParTimeLookup& parTime, const GameConfig& config, std::int64_t nowMs);

// Pays the last saved race's reward once more, once, and only that amount.
Outcome<PlayerRecord> rewardMoney(const PlayerRecord& record, int coins);

// 2000 at or under par, falling linearly to 0 at twice par and beyond; whole points.
int timeScore(double raceMs, double parSeconds);
// total / 10 in single precision, halves to even (2345 -> 234, 2355 -> 236).
int raceReward(int total);
inline constexpr int kBonusRaceCoins = 200;

}  // namespace dh::server
