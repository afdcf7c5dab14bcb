/*
 * Judges a reported race against the player's record, the running season and the server clock, and
 * returns a copy of the record with an answer, or a denial. saveRace finishes its checks before it
 * changes the copy, scores the race with timeScore and leaves the reward in `lastRace`.
 * rewardMoney pays from that field later, so the record alone links the two calls.
 */
#include "server/game/race_rules.h"

#include <algorithm>
#include <cmath>

#include "server/game/catalogue.h"
#include "server/game/item_rules.h"
#include "wire/number_text.h"

namespace dh::server {
namespace {

bool ownsBonusCar(const PlayerRecord& r, int level) {
    for (const int car : kBonusCars[static_cast<std::size_t>(level)]) {
        if (r.cars[static_cast<std::size_t>(car)] > 0) return true;
    }
    return false;
}

// The tolerance is relative, with a floor of 1 on the scale: a par of 90 accepts a difference of
// up to 9e-8.
bool sameParTime(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

}  // namespace

// With a par of 60 s, 75,000 ms gives 2 - 1.25 = 0.75 and 1500 points; 45,000 ms gives 1.25,
// clamped to 1, so 2000.
int timeScore(double raceMs, double parSeconds) {
    if (!(parSeconds > 0)) return 0;
    const double share = std::clamp(2.0 - raceMs / 1000.0 / parSeconds, 0.0, 1.0);
    return static_cast<int>(std::lround(2000.0 * share));
}

int raceReward(int total) { return static_cast<int>(std::nearbyint(static_cast<float>(total) / 10.0f)); }

Outcome<Applied> saveRace(const PlayerRecord& record, const RaceReport& report, const Season& current,
                          const ParTimeLookup& parTime, const GameConfig& config, std::int64_t nowMs) {
    if (report.level < 0 || report.level >= kLevels) return badRequest("level is 0 to 14");
    if (report.place < 1 || report.place > 8) return badRequest("place is 1 to 8");
    if (report.points < 0 || report.points > config.maxRacePoints) return badRequest("race points out of range");
    if (!(report.timer > 0)) return badRequest("par time must be positive");

    const LastRace& last = record.lastRace;
    // This has to precede the start checks: the saved race began before `savedAtMs`, so its retry
    // would be refused there. The same start with other values is no retry.
    if (last.startMs != 0 && report.startMs == last.startMs) {
        if (report.request == last.request) return Applied{record, last.answer};  // the game's retry
        return refused("race already saved");
    }
    if (record.seasonPlayer != current.number) return refused("standing belongs to an ended season");
    const auto now = static_cast<double>(nowMs);
    if (report.startMs > now) return refused("race start in the future");
    if (now - report.startMs > static_cast<double>(config.raceStartMaxAgeMs)) return refused("race start too old");
    if (report.startMs < static_cast<double>(last.savedAtMs)) return refused("race started before the last one ended");
    if (report.startMs < static_cast<double>(levelOpensAtMs(current, report.level))) return refused("level not open");

    const std::optional<double> par = parTime(current.tracks[static_cast<std::size_t>(report.level)]);
    if (!par) return refused("no par time for the level's track");
    if (!sameParTime(report.timer, *par)) return refused("par time does not match the level's track");
    if (report.bonus && !ownsBonusCar(record, report.level)) return refused("no bonus car of the level owned");

    const double raceMs = now - report.startMs;
    const int score = timeScore(raceMs, *par);
    const int total = score + report.points + placeScore(report.place);
    const auto level = static_cast<std::size_t>(report.level);

    PlayerRecord r = record;
    // Read before the board is raised, because the box is won when the level's best first reaches
    // the box score. After that the level gives no more boxes on this board.
    const int best = r.board[level];
    // A player holding the most boxes a count can hold wins none more (and the answer says so).
    const bool box = best < boxScore(report.level) && total >= boxScore(report.level) && r.boxes1 < kMaxCount;
    if (total > best) r.board[level] = total;
    if (box) r.boxes1 += 1;
    const int reward = raceReward(total);
    // The bonus coins are not part of `reward`: a total of 2345 with a bonus car pays 234 + 200
    // now, and 234 through rewardMoney.
    r.money = cappedMoney(r.money, reward + (report.bonus ? kBonusRaceCoins : 0));

    Applied applied{std::move(r), wire::formatDouble(raceMs) + "/" + wire::formatDouble(score) + "/" +
                                      wire::formatBool(box)};
    // Filled once `applied` exists, as it keeps a copy of the answer for a retry. It replaces the
    // race before, whose unpaid reward can then no longer be claimed.
    applied.record.lastRace = {report.startMs, nowMs, report.request, applied.answer, reward, false};
    return applied;
}

Outcome<PlayerRecord> rewardMoney(const PlayerRecord& record, int coins) {
    const LastRace& last = record.lastRace;
    if (last.startMs == 0 || last.rewardPaid) return refused("no unpaid race reward");
    if (coins != last.reward) return refused("not the race's reward");
    PlayerRecord r = record;
    r.money = cappedMoney(r.money, last.reward);
    r.lastRace.rewardPaid = true;
    return r;
}

}  // namespace dh::server
