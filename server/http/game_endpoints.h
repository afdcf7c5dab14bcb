// The nineteen endpoints as plain calls: request values in, status and answer text out. Each request is one
// database transaction around the pure rules; nothing here knows HTTP.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/game/game_config.h"
#include "server/game/outcome.h"
#include "server/game/player_record.h"
#include "server/game/season_calendar.h"
#include "server/store/database.h"
#include "server/store/track_par_times.h"

namespace dh::server {

class GameTx;
struct RivalView;

struct Reply {
    int status = 200;  // 200 answer; 400 malformed; 404 unknown player or endpoint; 409 refused; 403 off; 503 storage
    std::string body;  // the answer, or a short reason (never a device id)
};

using Clock = std::function<std::int64_t()>;           // server time, ms since 1970
using RandomSource = std::function<std::uint64_t()>;  // fresh random bits for aliases and seeds

class GameEndpoints {
public:
    GameEndpoints(Database& database, GameConfig config, TrackParTimes tracks, Clock clock, RandomSource random);

    // `values`: the decoded `text` values, or nothing when the request has no `text` parameter.
    Reply handle(std::string_view endpoint, const std::optional<std::vector<std::string>>& values);
    // The same answer when it takes no write (every read, getPlayer of a known player); nothing when it does,
    // so that the caller can run handle() where blocking on the writer costs nobody else.
    std::optional<Reply> answerWithoutWriting(std::string_view endpoint,
                                              const std::optional<std::vector<std::string>>& values);

    static const std::vector<std::string>& endpointNames();
    // Which value holds the player's device id (the access log hashes it): -1 for none.
    static int deviceIdPosition(std::string_view endpoint);
    // Whether a request of the endpoint may write: creating a player, joining a group, any transaction.
    static bool changesRecords(std::string_view endpoint);

private:
    using Values = std::vector<std::string>;

    Reply getSeason();
    Reply getTime();
    Reply getNames();
    Reply getTops();
    Reply getPlayer(const Values& v);
    // getPlayer's checks and read: the answer, or nothing when the player must be created.
    std::optional<Reply> knownPlayer(const Values& v);
    Reply getRivals(const Values& v);
    Reply findRivals(const Values& v);
    Reply endSeason(const Values& v);
    Reply openItem(const Values& v);
    Reply buyItem(const Values& v);
    Reply saveCharacter(const Values& v);
    Reply saveCar(const Values& v);
    Reply rate(const Values& v);
    Reply purchaseCar(const Values& v);
    Reply purchaseMoney(const Values& v);
    Reply purchaseBox(const Values& v);
    Reply purchaseBag(const Values& v);
    Reply saveRace(const Values& v);
    Reply rewardMoney(const Values& v);

    // One write transaction on the player `deviceId`: `rule` gets the locked record and the season at `nowMs` and
    // returns the new record and the answer, or a refusal (then nothing is written).
    using PlayerRule = std::function<Outcome<std::pair<PlayerRecord, std::string>>(const PlayerRecord&, GameTx&, const Season&)>;
    // Every change of goods is written to the ledger with `reason` (ledger.h) in the same transaction.
    Reply changePlayer(const std::string& deviceId, std::int64_t nowMs, std::string_view reason, const PlayerRule& rule);
    // A rule that answers "done" (or `answer(record)`).
    Reply transaction(const std::string& deviceId, std::string_view reason,
                      const std::function<Outcome<PlayerRecord>(const PlayerRecord&)>& rule,
                      const std::function<std::string(const PlayerRecord&)>& answer = {});

    // The season running at `nowMs` with its tracks: drawn and stored the first time the season is seen.
    Season currentSeason(std::int64_t nowMs);

    std::vector<std::string> rivalAliases(GameTx& tx, const PlayerRecord& record);
    std::vector<RivalView> rivalViews(GameTx& tx, const PlayerRecord& record, std::int64_t nowMs);
    std::optional<RivalView> viewOfAlias(GameTx& tx, std::string_view alias, std::int64_t nowMs);
    std::string newAlias();

    Database& db_;
    GameConfig config_;
    TrackParTimes tracks_;
    Clock clock_;
    RandomSource random_;
    std::mutex seasonsMutex_;
    std::map<int, std::vector<int>> seasonTracks_;  // stored tracks never change: safe to keep
};

}  // namespace dh::server
