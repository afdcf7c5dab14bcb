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

    // A partial Fisher-Yates shuffle of the pool, seeded by the season: 15 distinct tracks.
    std::vector<int> pool = config.trackPool;
    SeededRandom random(config.trackSeed ^ (std::uint64_t(season.number) * 0x9E3779B97F4A7C15ull));
    const std::size_t count = std::min<std::size_t>(kLevels, pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = i + static_cast<std::size_t>(random.below(pool.size() - i));
        std::swap(pool[i], pool[j]);
    }
    pool.resize(count);
    season.tracks = std::move(pool);
    return season;
}

Season seasonAt(const SeasonConfig& config, std::int64_t nowMs) {
    const std::int64_t since = nowMs - config.firstStartMs;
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
