#include "server/game/answers.h"

#include <charconv>

#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server {

using wire::formatFloat;
using wire::formatInt;
using wire::formatIntList;

std::string timeAnswer(std::int64_t nowMs) { return wire::formatDouble(static_cast<double>(nowMs)); }

std::string seasonAnswer(const Season& season, std::int64_t players, float lowestAppVersion) {
    return wire::join({formatInt(season.number), formatInt(players), timeAnswer(season.startMs),
                       formatIntList(season.tracks), formatFloat(lowestAppVersion)},
                      wire::kFieldSeparator);
}

namespace {

// The answer most requests get is built in one string: no string per field and no list of them to join.
void appendInt(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);  // formatInt's digits
}

void appendIntList(std::string& out, const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += wire::kListSeparator;
        appendInt(out, values[i]);
    }
}

}  // namespace

std::string playerAnswer(const PlayerRecord& r, bool created, const std::vector<std::string>& rivalAliases) {
    constexpr char kField = wire::kFieldSeparator;
    std::string out;
    out.reserve(256 + r.name.size() + 4 * (r.board.size() + r.bodies.size() + r.cars.size() + r.fragments.size() +
                                           r.heads.size()) + 17 * rivalAliases.size());
    out += created ? "new" : "old";
    out += kField;
    out += formatFloat(r.average1());
    out += kField;
    out += formatFloat(r.average2());
    out += kField;
    appendInt(out, r.bags);
    out += kField;
    appendIntList(out, r.board);
    out += kField;
    appendIntList(out, r.bodies);
    out += kField;
    appendInt(out, r.body);
    out += kField;
    appendInt(out, r.boxes1);
    out += kField;
    appendInt(out, r.boxes2);
    out += kField;
    appendIntList(out, r.cars);
    out += kField;
    appendIntList(out, r.fragments);
    out += kField;
    out += r.gender;
    out += kField;
    appendInt(out, r.head);
    out += kField;
    appendIntList(out, r.heads);
    out += kField;
    appendInt(out, r.money);
    out += kField;
    out += r.name;
    out += kField;
    appendInt(out, r.rate);
    out += kField;
    if (rivalAliases.empty()) out += "na";
    for (std::size_t i = 0; i < rivalAliases.size(); ++i) {
        if (i > 0) out += wire::kListSeparator;
        out += rivalAliases[i];
    }
    out += kField;
    appendInt(out, r.seasonPlayer);
    return out;
}

RivalView rivalViewOf(const PlayerRecord& m) {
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
        parts.push_back(wire::join({e.name, formatFloat(e.total), e.gender, formatInt(e.head), formatInt(e.body)},
                                   wire::kFieldSeparator));
    }
    return wire::join(parts, wire::kRecordSeparator);
}

}  // namespace dh::server
