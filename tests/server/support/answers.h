// Reading answers in tests: split into owned strings and parse the typed fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dh::server::testing {

std::vector<std::string> parts(const std::string& text, char separator);

// The values saveRace sends for a race on `level` of a season with `tracks` (getSeason's field 3), started at
// `startMs` (par time from the fixture's track files).
std::vector<std::string> raceValues(const std::string& deviceId, const std::vector<int>& tracks, int level, int place,
                                    std::int64_t startMs, int points, bool bonus = false);

}  // namespace dh::server::testing
