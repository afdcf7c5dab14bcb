// A player's stored record: everything the server keeps about one device's player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dh::server {

// The last race saved, kept so that a repeated saveRace (the game retries once) gets the same answer without
// paying twice, and so that rewardMoney pays that race's reward once.
struct LastRace {
    double startMs = 0;        // the start time the race reported; 0 = no race yet
    std::int64_t savedAtMs = 0;  // server clock when it was saved; the next race must start after it
    std::string request;       // the request's values after the player id, joined by ","
    std::string answer;        // the race result record that was sent
    int reward = 0;            // coins a watched advertisement may pay once more
    bool rewardPaid = true;
};

struct PlayerRecord {
    std::int64_t id = 0;      // storage key
    std::string deviceId;     // private: never handed to another player, never logged
    std::string alias;        // public id in other players' rival lists
    std::int64_t createdMs = 0;

    std::string name;
    std::string gender;       // "m" or "f"
    int head = 0;
    int body = 0;
    std::vector<int> heads;   // 1 = owned, one entry per head
    std::vector<int> bodies;

    std::int64_t money = 0;   // an int on the wire: kept within 0..INT32_MAX
    int boxes1 = 0;           // ordinary boxes
    int boxes2 = 0;           // season boxes
    int bags = 0;
    std::vector<int> cars;       // level per car, 0 = not owned
    std::vector<int> fragments;  // fragments ever received per car

    int seasonPlayer = 0;     // the season `board` belongs to
    std::vector<int> board;   // best total per level of that season
    int prevSeason = 0;       // the season before the last season end (0 = none)
    std::int64_t prevPoints = 0;
    int rate = 0;             // 0 never asked, 1 asked, 2 rated (and rewarded)
    std::optional<std::int64_t> groupId;  // the group of `seasonPlayer`'s season, if placed

    LastRace lastRace;

    std::int64_t points() const;     // sum of `board`
    float average1() const;          // stamp of (seasonPlayer, points)
    float average2() const;          // stamp of (prevSeason, prevPoints), 0 before any season end
};

}  // namespace dh::server
