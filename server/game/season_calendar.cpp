/*
 * Turns the clock into a season and picks tracks from the configuration, storing nothing. seasonAt
 * finds the number and leaves the dates to seasonNumbered; the functions for level opening and
 * group closing work from the resulting season. drawSeasonTracks stands apart: its caller puts the
 * list into the season.
 */
#include "server/game/season_calendar.h"

#include <algorithm>

#include "server/game/catalogue.h"
#include "server/game/seeded_random.h"

namespace dh::server {

Season seasonNumbered(const SeasonConfig& config, int number) {
    Season season;
    season.number = std::max(1, number);
    season.startMs = config.firstStartMs + std::int64_t{season.number - 1} * config.lengthMs;
    season.endMs = season.startMs + config.lengthMs;
    return season;
}

std::vector<int> drawSeasonTracks(const SeasonConfig& config, int number, const std::set<int>& withFiles) {
    std::vector<int> pool;
    std::set<int> seen;
    for (const int track : config.trackPool) {
        if (track >= 0 && track < kTracks && withFiles.count(track) != 0 && seen.insert(track).second) {
            pool.push_back(track);
        }
    }
    // `seen` is still empty here, because the first pass inserts a track as its last test, after
    // the file check.
    if (pool.empty()) {
        for (const int track : config.trackPool) {
            if (track >= 0 && track < kTracks && seen.insert(track).second) pool.push_back(track);
        }
    }
    if (pool.empty()) {
        for (int track = 0; track < kTracks; ++track) pool.push_back(track);
    }

    // Fisher-Yates, seeded by the season; the first 15 of the order are the levels.
    SeededRandom random(config.trackSeed ^ (std::uint64_t(std::max(1, number)) * 0x9E3779B97F4A7C15ull));
    // Entry i is swapped with one from i to the end, so each track stays in the pool exactly once.
    for (std::size_t i = 0; i + 1 < pool.size(); ++i) {
        const std::size_t j = i + static_cast<std::size_t>(random.below(pool.size() - i));
        std::swap(pool[i], pool[j]);
    }
    std::vector<int> tracks;
    for (std::size_t level = 0; level < static_cast<std::size_t>(kLevels); ++level) {
        // With a pool of 4, levels 0 to 3 take the whole order and level 4 starts again at entry
        // 0.
        tracks.push_back(pool[level % pool.size()]);
    }
    return tracks;
}

Season seasonAt(const SeasonConfig& config, std::int64_t nowMs) {
    const std::int64_t since = nowMs - config.firstStartMs;
    // Times before the first start count as index 0, which becomes season 1.
    const std::int64_t index = since < 0 ? 0 : since / config.lengthMs;
    return seasonNumbered(config, static_cast<int>(std::min<std::int64_t>(index, 1'000'000)) + 1);
}

std::int64_t levelOpensAtMs(const Season& season, int level) {
    return season.startMs + std::int64_t{kUnlockDays.at(static_cast<std::size_t>(level))} * kDayMs;
}

bool groupsClosed(const SeasonConfig& config, const Season& season, std::int64_t nowMs) {
    return nowMs >= season.endMs - config.groupsCloseBeforeEndMs;
}

}  // namespace dh::server
