// Answer layouts of every endpoint: "|" between records, "/" between fields, "," inside lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/game/player_record.h"
#include "server/game/season_calendar.h"

namespace dh::server {

inline constexpr const char* kDone = "done";

// What another player sees of a group member, real or generated.
struct RivalView {
    std::string name;
    std::string gender;
    int head = 0;
    int body = 0;
    float average1 = 0;
    float average2 = 0;
    int season = 0;           // the member's seasonPlayer
    std::vector<int> board;
    std::string alias;        // public id, sent in the long form only
};

struct DriverCard {  // getNames: body before head
    std::string name;
    std::string gender;
    int body = 0;
    int head = 0;
};

struct TopEntry {
    std::string name;
    float total = 0;  // season-stamped
    std::string gender;
    int head = 0;
    int body = 0;
};

// Server time: whole milliseconds as plain digits.
std::string timeAnswer(std::int64_t nowMs);
// season / players / start ms / tracks / lowest app version
std::string seasonAnswer(const Season& season, std::int64_t players, float lowestAppVersion);
// The nineteen fields; "new" first only when `created`. No rivals: "na".
std::string playerAnswer(const PlayerRecord& record, bool created, const std::vector<std::string>& rivalAliases);
RivalView rivalViewOf(const PlayerRecord& member);
// Seven rival records and the time; the long form adds each rival's alias as field 8.
std::string rivalListAnswer(const std::vector<RivalView>& rivals, bool longForm, std::int64_t nowMs);
std::string noRivalsAnswer(std::int64_t nowMs);  // "na|<time>"
std::string driverListAnswer(const std::vector<DriverCard>& drivers);
// Entries in the order given: the caller puts the best last.
std::string topListAnswer(const std::vector<TopEntry>& entries);

}  // namespace dh::server
