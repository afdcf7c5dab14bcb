// Everything about the game's rules that a deployment may set; the defaults make a working server.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dh::server {

struct SeasonConfig {
    std::int64_t firstStartMs = 1'736'121'600'000;  // season 1 starts 2025-01-06 00:00 UTC
    std::int64_t lengthMs = 28 * std::int64_t{86'400'000};
    std::vector<int> trackPool = defaultTrackPool();  // each season draws 15 distinct tracks from these
    std::uint64_t trackSeed = 0x5eed;                 // the same seed and pool give the same seasons
    float lowestAppVersion = 1.0f;
    // findRivals answers "na" this long before a season ends: a group formed then would have no season left.
    std::int64_t groupsCloseBeforeEndMs = 86'400'000;
    // A group takes in further real players (replacing generated drivers) this long after it was formed.
    std::int64_t groupOpenMs = 86'400'000;

    static std::vector<int> defaultTrackPool() {
        std::vector<int> pool;
        for (int t = 0; t < 30; ++t) pool.push_back(t);
        return pool;
    }
};

struct StartingKit {
    int car = 0;  // owned at level 1
    std::int64_t money = 2000;
    int boxes1 = 1;
    int bags = 1;
};

struct GameConfig {
    SeasonConfig season;
    StartingKit kit;
    // Purchase grants carry no store receipt: on in a sandbox (the default), refused in production.
    bool purchaseGrants = true;
    std::array<std::int64_t, 4> moneyPacks = {5000, 15000, 40000, 100000};  // coins of packs 1..4
    int maxRacePoints = 50000;               // points a race may report; pickups and hits add 42 or 120 each
    std::int64_t raceStartMaxAgeMs = 3'600'000;  // a saveRace start time older than this is refused
    double defaultParSeconds = 90;                // par time of a season track that has no track file
};

}  // namespace dh::server
