// Reading answers in tests: split into owned strings and parse the typed fields.
#pragma once

#include <string>
#include <vector>

#include "server/game/season_calendar.h"

namespace dh::server::testing {

std::vector<std::string> parts(const std::string& text, char separator);

// The values saveRace sends for a race on `level` of `season`, started at `startMs` (par time from the fixture).
std::vector<std::string> raceValues(const std::string& deviceId, const Season& season, int level, int place,
                                    std::int64_t startMs, int points, bool bonus = false);

}  // namespace dh::server::testing
