// saveRace and the advertisement's rewardMoney.
#include "server/game/race_rules.h"
#include "server/http/game_endpoints.h"
#include "server/http/request_checks.h"
#include "server/store/game_tx.h"
#include "server/store/ledger.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh::server {

// Turns race reports and advertisement rewards into changes of the player's record. saveRace
// checks all nine values, packs them into a RaceReport and lets the race rule judge it inside
// changePlayer, which supplies the locked record and the season. rewardMoney needs neither season
// nor clock and takes the shorter way through transaction().
Reply GameEndpoints::saveRace(const Values& v) {
    if (v.size() != 9) return malformed("saveRace takes 9 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    RaceReport report;
    const auto level = wire::parseInt(v[1]);
    const auto place = wire::parseInt(v[2]);
    const auto start = wire::parseDouble(v[3]);
    const auto timer = wire::parseDouble(v[4]);
    const auto points = wire::parseInt(v[5]);
    if (!level || !place || !start || !timer || !points) return malformed("level, place, start, timer, points");
    if (v[6] != "yes" && v[6] != "no") return malformed("bonus is yes or no");
    if (v[7] != "no") return malformed("eighth value is the word no");
    if (!isModeWord(v[8])) return malformed("mode is yes or no");
    report.level = *level;
    report.place = *place;
    report.startMs = *start;
    report.timer = *timer;
    report.points = *points;
    report.bonus = v[6] == "yes";
    // Joins the eight values after the device id, v[1] to v[8], exactly as they were sent.
    report.request = wire::join(std::vector<std::string>(v.begin() + 1, v.end()), wire::kListSeparator);

    // Read once and used both to choose the season and to judge the race, so a race saved at a
    // season's edge is measured against a single instant.
    const std::int64_t now = clock_();
    const ParTimeLookup par = [this](int track) { return tracks_.parSeconds(track); };
    return changePlayer(v[0], now, ledger_reason::kRaceReward, [&](const PlayerRecord& record, GameTx&,
                                  const Season& season) -> Outcome<std::pair<PlayerRecord, std::string>> {
        Outcome<Applied> outcome = server::saveRace(record, report, season, par, config_, now);
        // The refusal must leave before value() is touched; changePlayer then writes nothing.
        if (!outcome) return outcome.denied();
        return std::pair{std::move(outcome.value().record), std::move(outcome.value().answer)};
    });
}

Reply GameEndpoints::rewardMoney(const Values& v) {
    if (v.size() != 2) return malformed("rewardMoney takes 2 values");
    if (!isDeviceId(v[0])) return malformed("not a device id");
    const auto coins = wire::parseInt(v[1]);
    if (!coins) return malformed("reward is an int");
    return transaction(v[0], ledger_reason::kAdvertReward,
                       [&](const PlayerRecord& r) { return server::rewardMoney(r, *coins); });
}

}  // namespace dh::server
