// The game's records inside one transaction: players, groups and their seats, generated drivers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/game/answers.h"
#include "server/game/player_record.h"
#include "server/store/sql_session.h"

namespace dh::server {

struct GroupRow {
    std::int64_t id = 0;
    int season = 0;
    int bracket = 0;
    std::int64_t createdMs = 0;
    int realSeats = 0;  // seats held by players; the rest by generated drivers
};

struct SeatRow {
    int seat = 0;  // 0..7
    std::optional<std::int64_t> playerId;
    std::optional<std::int64_t> driverId;
};

struct DriverRow {
    std::int64_t id = 0;
    std::string alias;
    std::int64_t groupId = 0;
    std::uint64_t seed = 0;
};

// What a public alias names: a player, or a generated driver with its group (neither: no one).
struct AliasHolder {
    std::optional<PlayerRecord> player;
    std::optional<DriverRow> driver;
    std::optional<GroupRow> group;  // the driver's
};

// Rows of player_counts: a new player adds one to the row of its id modulo this.
inline constexpr std::int64_t kPlayerCountShards = 16;

class GameTx {
public:
    explicit GameTx(SqlSession& session) : s_(session) {}

    // Players. `lock`: the row is about to change (row lock on PostgreSQL).
    std::optional<PlayerRecord> playerByDevice(std::string_view deviceId, bool lock);
    // A player with the public aliases of the other holders of its group's seats, in seat order (none without
    // a group): one statement on PostgreSQL, where every statement is a round trip.
    std::optional<std::pair<PlayerRecord, std::vector<std::string>>> playerAndMates(std::string_view deviceId);
    std::optional<PlayerRecord> playerByAlias(std::string_view alias);
    std::optional<PlayerRecord> playerById(std::int64_t id);
    // Inserts unless the device or the alias exists; true and `record.id` set when it inserted. The player
    // count goes up with it.
    bool insertPlayer(PlayerRecord& record);
    // Writes `after` over `before`, the record as this transaction read it.
    void updatePlayer(const PlayerRecord& before, const PlayerRecord& after);
    // Players stored, from the count kept beside them: counting the rows reads every one.
    std::int64_t playerCount();
    std::int64_t maxPlayerId();
    // Players with fromId <= id < toId, in id order.
    std::vector<PlayerRecord> playersInIdRange(std::int64_t fromId, std::int64_t toId);
    // Best `limit` of a season, best first.
    std::vector<PlayerRecord> topOfSeason(int season, int limit);
    // Up to `limit` players with id >= fromId, in id order, each with its id.
    std::vector<std::pair<std::int64_t, DriverCard>> playerCardsFrom(std::int64_t fromId, int limit);

    // Groups.
    std::optional<GroupRow> group(std::int64_t id);
    // The fullest group of the season and bracket formed after `formedAfterMs` with a generated seat left.
    std::optional<GroupRow> openGroup(int season, int bracket, std::int64_t formedAfterMs);
    std::int64_t insertGroup(int season, int bracket, std::int64_t createdMs);
    void setRealSeats(std::int64_t groupId, int realSeats);
    std::vector<SeatRow> seats(std::int64_t groupId);
    // The public alias of each seat's holder, in seat order, with the seat's player id (0 for a driver).
    std::vector<std::pair<std::int64_t, std::string>> seatAliases(std::int64_t groupId);
    // `alias`: the holder's, kept with the seat.
    void insertSeat(std::int64_t groupId, const SeatRow& seat, const std::string& alias);
    void giveSeatToPlayer(std::int64_t groupId, int seat, std::int64_t playerId, const std::string& alias);

    // Seasons: the tracks drawn for a season, once.
    std::optional<std::vector<int>> seasonTracks(int season);
    // Stores `tracks` unless the season has tracks already; returns the stored ones.
    std::vector<int> keepSeasonTracks(int season, const std::vector<int>& tracks);

    // Generated drivers.
    std::int64_t insertDriver(const std::string& alias, std::int64_t groupId, std::uint64_t seed);
    std::optional<DriverRow> driverByAlias(std::string_view alias);
    // The holder of each alias, in order: one statement on PostgreSQL (a player first, as playerByAlias).
    std::vector<AliasHolder> aliasHolders(const std::vector<std::string>& aliases);
    std::optional<DriverRow> driver(std::int64_t id);

private:
    std::optional<PlayerRecord> onePlayer(const std::string& where, const SqlParams& params, bool lock);

    SqlSession& s_;
};

}  // namespace dh::server
