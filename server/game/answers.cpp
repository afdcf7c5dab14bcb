/*
 * Turns game values into the text of the server's replies. Numbers and lists become text first,
 * then the fields of one record are joined, and the list answers join those records in a second
 * step, so the two separators nest. No field names are sent: a reader can tell values apart by
 * position alone, which makes the order of the joined values part of the protocol. The functions
 * keep no state and take the current time as an argument.
 */
#include "server/game/answers.h"

#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server {

using wire::formatFloat;
using wire::formatInt;
using wire::formatIntList;

// A double holds whole numbers exactly up to 2^53, far above present millisecond counts, so the
// conversion loses nothing.
std::string timeAnswer(std::int64_t nowMs) { return wire::formatDouble(static_cast<double>(nowMs)); }

std::string seasonAnswer(const Season& season, std::int64_t players, float lowestAppVersion) {
    return wire::join({formatInt(season.number), formatInt(players), timeAnswer(season.startMs),
                       formatIntList(season.tracks), formatFloat(lowestAppVersion)},
                      wire::kFieldSeparator);
}

std::string playerAnswer(const PlayerRecord& r, bool created, const std::vector<std::string>& rivalAliases) {
    // The placeholder keeps field 18 filled when the player has no rivals.
    const std::string rivals = rivalAliases.empty() ? "na" : wire::join(rivalAliases, wire::kListSeparator);
    // After the first field the order is alphabetical by record field name, from average1 to
    // seasonPlayer.
    return wire::join({created ? "new" : "old", formatFloat(r.average1()), formatFloat(r.average2()), formatInt(r.bags),
                       formatIntList(r.board), formatIntList(r.bodies), formatInt(r.body), formatInt(r.boxes1),
                       formatInt(r.boxes2), formatIntList(r.cars), formatIntList(r.fragments), r.gender,
                       formatInt(r.head), formatIntList(r.heads), formatInt(r.money), r.name, formatInt(r.rate),
                       rivals, formatInt(r.seasonPlayer)},
                      wire::kFieldSeparator);
}

RivalView rivalViewOf(const PlayerRecord& m) {
    // Filled by position: head and body are both int, so swapping them here or in RivalView would
    // still compile.
    return {m.name, m.gender, m.head, m.body, m.average1(), m.average2(), m.seasonPlayer, m.board, m.alias};
}

std::string rivalListAnswer(const std::vector<RivalView>& rivals, bool longForm, std::int64_t nowMs) {
    std::vector<std::string> parts;
    for (const RivalView& v : rivals) {
        std::vector<std::string> fields = {v.name,
                                           v.gender,
                                           formatInt(v.head),
                                           formatInt(v.body),
                                           formatFloat(v.average1),
                                           formatFloat(v.average2),
                                           formatInt(v.season),
                                           formatIntList(v.board)};
        if (longForm) fields.push_back(v.alias);
        parts.push_back(wire::join(fields, wire::kFieldSeparator));
    }
    // The time is a record of its own with a single field, after the last rival.
    parts.push_back(timeAnswer(nowMs));
    return wire::join(parts, wire::kRecordSeparator);
}

std::string noRivalsAnswer(std::int64_t nowMs) { return "na|" + timeAnswer(nowMs); }

std::string driverListAnswer(const std::vector<DriverCard>& drivers) {
    std::vector<std::string> parts;
    for (const DriverCard& d : drivers) {
        parts.push_back(wire::join({d.name, d.gender, formatInt(d.body), formatInt(d.head)}, wire::kFieldSeparator));
    }
    return wire::join(parts, wire::kRecordSeparator);
}

std::string topListAnswer(const std::vector<TopEntry>& entries) {
    std::vector<std::string> parts;
    for (const TopEntry& e : entries) {
        // Head goes before body here, the reverse of driverListAnswer.
        parts.push_back(wire::join({e.name, formatFloat(e.total), e.gender, formatInt(e.head), formatInt(e.body)},
                                   wire::kFieldSeparator));
    }
    return wire::join(parts, wire::kRecordSeparator);
}

}  // namespace dh::server
