/*
 * Answers game requests by endpoint name, joining the rules, the storage and the answer texts.
 * handle finds the endpoint in one of two tables and calls its method; answerWithoutWriting takes
 * requests that need no write and returns nothing for the others. changePlayer runs a rule inside
 * one write transaction and stores the new record with its ledger changes. Tracks of seasons
 * already met stay in memory, shared between threads under `seasonsMutex_`.
 */
#include "server/http/game_endpoints.h"

#include <algorithm>
#include <array>
#include <map>

#include "server/game/answers.h"
#include "server/game/generated_driver.h"
#include "server/game/group_rules.h"
#include "server/game/season_stamp.h"
#include "server/http/request_checks.h"
#include "server/store/game_tx.h"
#include "server/store/ledger.h"
#include "server/store/read_replay.h"

namespace dh::server {

namespace {

using Handler = Reply (GameEndpoints::*)();

}  // namespace

GameEndpoints::GameEndpoints(Database& database, GameConfig config, TrackParTimes tracks, Clock clock,
                             RandomSource random)
    : db_(database), config_(std::move(config)), tracks_(std::move(tracks)), clock_(std::move(clock)),
      random_(std::move(random)) {}

const std::vector<std::string>& GameEndpoints::endpointNames() {
    static const std::vector<std::string> names = {
        "getSeason", "getPlayer",   "getRivals", "findRivals", "endSeason",   "getNames",    "getTops",
        "openItem",  "buyItem",     "saveCharacter", "saveCar", "rate",       "purchaseCar", "purchaseMoney",
        "purchaseBox", "purchaseBag", "saveRace", "rewardMoney", "getTime"};
    return names;
}

// A known endpoint missing from the `none` list falls to position 0, so a new one whose first
// value is not a device id needs a case here.
int GameEndpoints::deviceIdPosition(std::string_view endpoint) {
    if (endpoint == "findRivals") return 1;
    const auto& names = endpointNames();
    if (std::find(names.begin(), names.end(), endpoint) == names.end()) return -1;
    const bool none = endpoint == "getSeason" || endpoint == "getNames" || endpoint == "getTops" ||
                      endpoint == "getTime" || endpoint == "getRivals";
    return none ? -1 : 0;
}

// A known endpoint counts as changing unless `readers` lists it, so a forgotten one takes the
// writing path. An unknown name gives false and ends in handle's 404.
bool GameEndpoints::changesRecords(std::string_view endpoint) {
    static const std::vector<std::string_view> readers = {"getSeason", "getNames", "getTops", "getTime", "getRivals"};
    const auto& names = endpointNames();
    return std::find(names.begin(), names.end(), endpoint) != names.end() &&
           std::find(readers.begin(), readers.end(), endpoint) == readers.end();
}

// An absent `values` means a request without text; an empty list still counts as present. A
// mismatch with the endpoint's table is malformed either way.
Reply GameEndpoints::handle(std::string_view endpoint, const std::optional<std::vector<std::string>>& values) {
    using Method = Reply (GameEndpoints::*)(const Values&);
    static const std::map<std::string_view, Handler> withoutValues = {
        {"getSeason", &GameEndpoints::getSeason},
        {"getNames", &GameEndpoints::getNames},
        {"getTops", &GameEndpoints::getTops},
        {"getTime", &GameEndpoints::getTime},
    };
    static const std::map<std::string_view, Method> withValues = {
        {"getPlayer", &GameEndpoints::getPlayer},         {"getRivals", &GameEndpoints::getRivals},
        {"findRivals", &GameEndpoints::findRivals},       {"endSeason", &GameEndpoints::endSeason},
        {"openItem", &GameEndpoints::openItem},           {"buyItem", &GameEndpoints::buyItem},
        {"saveCharacter", &GameEndpoints::saveCharacter}, {"saveCar", &GameEndpoints::saveCar},
        {"rate", &GameEndpoints::rate},                   {"purchaseCar", &GameEndpoints::purchaseCar},
        {"purchaseMoney", &GameEndpoints::purchaseMoney}, {"purchaseBox", &GameEndpoints::purchaseBox},
        {"purchaseBag", &GameEndpoints::purchaseBag},     {"saveRace", &GameEndpoints::saveRace},
        {"rewardMoney", &GameEndpoints::rewardMoney},
    };
    try {
        if (const auto found = withoutValues.find(endpoint); found != withoutValues.end()) {
            if (values) return malformed("this endpoint takes no values");
            return (this->*found->second)();
        }
        if (const auto found = withValues.find(endpoint); found != withValues.end()) {
            if (!values) return malformed("missing text");
            return (this->*found->second)(*values);
        }
        return {404, "no such endpoint"};
    } catch (const StoreBusy&) {
        throw;  // inside a writer's batch: the whole request runs again in the next batch
    } catch (const StoreError&) {
        return {503, "storage unavailable"};
    }
}

std::optional<Reply> GameEndpoints::answerWithoutWriting(std::string_view endpoint,
                                                         const std::optional<std::vector<std::string>>& values) {
    try {
        // getPlayer is not among the readers, so it has to be tried before the next test, which
        // would send it back unanswered.
        if (endpoint == "getPlayer" && values) return knownPlayer(*values);
        if (changesRecords(endpoint)) return std::nullopt;
        {
            // The first request of a season stores its tracks.
            std::lock_guard lock(seasonsMutex_);
            if (!seasonTracks_.count(seasonAt(config_.season, clock_()).number)) return std::nullopt;
        }
        // The lock is released by now, because currentSeason takes the same mutex.
        return handle(endpoint, values);
    } catch (const StoreError&) {
        return Reply{503, "storage unavailable"};
    }
}

// ---- shared steps --------------------------------------------------------------------------------------------

Season GameEndpoints::currentSeason(std::int64_t nowMs) {
    // Looks for the tracks in memory, then in storage, and draws them when neither has any. The
    // mutex is not held during the database work, so two threads may get that far at once.
    Season season = seasonAt(config_.season, nowMs);
    {
        std::lock_guard lock(seasonsMutex_);
        if (const auto found = seasonTracks_.find(season.number); found != seasonTracks_.end()) {
            season.tracks = found->second;
            return season;
        }
    }
    std::vector<int> tracks;
    db_.transact(TxMode::Read, [&](SqlSession& session) { tracks = GameTx(session).seasonTracks(season.number).value_or(std::vector<int>{}); });
    if (tracks.empty()) {
        // Stored tracks win over a new draw, so a changed pool or set of files does not alter a
        // season already stored.
        const std::vector<int> drawn = drawSeasonTracks(config_.season, season.number, tracks_.withFiles());
        // The list that comes back is used in place of `drawn`, so the answer follows storage when
        // another request got there first.
        db_.transact(TxMode::Write, [&](SqlSession& session) { tracks = GameTx(session).keepSeasonTracks(season.number, drawn); });
    }
    // A read stopped on its way to the database has no tracks to keep, only empty ones.
    if (ReadReplay::runStopped()) return season;
    // An empty list kept here would be found by later calls of the season, and saveRace reads a
    // track from it by level.
    std::lock_guard lock(seasonsMutex_);
    seasonTracks_[season.number] = tracks;
    season.tracks = std::move(tracks);
    return season;
}

Reply GameEndpoints::changePlayer(const std::string& deviceId, std::int64_t nowMs, std::string_view reason,
                                  const PlayerRule& rule) {
    // Runs before the transaction below, because it may open transactions of its own.
    const Season season = currentSeason(nowMs);
    Reply reply;
    db_.transact(TxMode::Write, [&](SqlSession& session) {
        GameTx tx(session);
        // The lock is asked for because the record is read, changed and written back: two requests
        // starting from the same record would lose one of the changes.
        const std::optional<PlayerRecord> record = tx.playerByDevice(deviceId, /*lock=*/true);
        if (!record) {
            reply = {404, "unknown player"};
            return;
        }
        auto outcome = rule(*record, tx, season);
        if (!outcome) {
            reply = deny(outcome.denied());
            return;
        }
        // Both calls compare the old record with the new one inside this transaction, so the
        // record and its ledger changes are stored together. The text is moved out afterwards.
        tx.updatePlayer(*record, outcome.value().first);
        recordChanges(session, *record, outcome.value().first, reason, nowMs);
        reply = {200, std::move(outcome.value().second)};
    });
    return reply;
}

// Adapts a rule that needs the record alone to changePlayer. The answer text is made from the
// changed record before that record is moved away; without an `answer` function it is `kDone`.
Reply GameEndpoints::transaction(const std::string& deviceId, std::string_view reason,
                                 const std::function<Outcome<PlayerRecord>(const PlayerRecord&)>& rule,
                                 const std::function<std::string(const PlayerRecord&)>& answer) {
    return changePlayer(deviceId, clock_(), reason, [&](const PlayerRecord& record, GameTx&,
                                      const Season&) -> Outcome<std::pair<PlayerRecord, std::string>> {
        Outcome<PlayerRecord> outcome = rule(record);
        if (!outcome) return outcome.denied();
        std::string text = answer ? answer(outcome.value()) : std::string(kDone);
        return std::pair{std::move(outcome.value()), std::move(text)};
    });
}

// Spends 64 random bits four at a time, lowest first, on 16 hex digits: 0x2A gives "a2" and
// fourteen zeros.
std::string GameEndpoints::newAlias() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t bits = random_();
    std::string alias(16, '0');
    for (char& c : alias) {
        c = kHex[bits & 0xF];
        bits >>= 4;
    }
    return alias;
}

// ---- endpoints without values --------------------------------------------------------------------------------

Reply GameEndpoints::getSeason() {
    const Season season = currentSeason(clock_());
    std::int64_t players = 0;
    db_.transact(TxMode::Read, [&](SqlSession& session) { players = GameTx(session).playerCount(); });
    return {200, seasonAnswer(season, players, config_.season.lowestAppVersion)};
}

Reply GameEndpoints::getTime() { return {200, timeAnswer(clock_())}; }

Reply GameEndpoints::getNames() {
    constexpr int kDrivers = 7;
    // Drawn once, outside the transaction, so a repeated run of the lambda starts from the same
    // point.
    const std::uint64_t draw = random_();
    std::vector<DriverCard> drivers;
    db_.transact(TxMode::Read, [&](SqlSession& session) {
        GameTx tx(session);
        // Cleared because the lambda may run more than once, and cards of an earlier run would
        // otherwise pile up.
        drivers.clear();
        const std::int64_t maxId = tx.maxPlayerId();
        if (maxId == 0) return;
        // Seven players from a random point of the id range on, wrapping round to the start once.
        const std::int64_t from = 1 + static_cast<std::int64_t>(draw % static_cast<std::uint64_t>(maxId));
        // With ids 1 to 10 and a draw of 27, `from` is 1 + 27 % 10 = 8: ids 8, 9 and 10 come
        // first, then four more are asked for from 1 on.
        auto cards = tx.playerCardsFrom(from, kDrivers);
        if (static_cast<int>(cards.size()) < kDrivers) {
            for (auto& card : tx.playerCardsFrom(1, kDrivers - static_cast<int>(cards.size()))) {
                // Cards from `from` on are in the list already, so the wrap ends here rather than
                // show a player twice. Ending at the first one counts on rising ids.
                if (card.first >= from) break;
                cards.push_back(std::move(card));
            }
        }
        for (auto& card : cards) drivers.push_back(std::move(card.second));
    });
    // Generated drivers fill the places still empty. Multiplying i + 1 by an odd number gives each
    // a different seed within one answer.
    for (std::uint64_t i = 0; drivers.size() < kDrivers; ++i) {
        const DriverLook look = generatedLook(draw ^ ((i + 1) * 0xA24BAED4963EE407ull));
        drivers.push_back({look.name, look.gender, look.body, look.head});
    }
    return {200, driverListAnswer(drivers)};
}

Reply GameEndpoints::getTops() {
    constexpr int kTops = 8;
    // seasonAt is enough, since this list needs the season's number and not its tracks.
    const Season season = seasonAt(config_.season, clock_());
    std::vector<TopEntry> best;  // best first
    db_.transact(TxMode::Read, [&](SqlSession& session) {
        best.clear();
        for (const PlayerRecord& p : GameTx(session).topOfSeason(season.number, kTops)) {
            best.push_back({p.name, p.average1(), p.gender, p.head, p.body});
        }
    });
    // Too few players this season: generated drivers with no points fill the lower rows.
    for (std::uint64_t i = best.size(); best.size() < kTops; ++i) {
        // Season 3 with two stored players starts at i = 2, so the seed is 3 * 256 + 2 = 770. It
        // depends on season and row alone, which keeps a row's generated driver the same from call
        // to call.
        const DriverLook look = generatedLook((std::uint64_t(season.number) << 8) + i);
        best.push_back({look.name, stampTotal(season.number, 0), look.gender, look.head, look.body});
    }
    // Filling had to happen first: the generated rows were added below the real ones and now lead
    // the list.
    std::reverse(best.begin(), best.end());  // the last record is the best
    return {200, topListAnswer(best)};
}

}  // namespace dh::server
