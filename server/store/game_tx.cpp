/*
 * Turns the game's records into SQL rows and back, inside a transaction that the caller's session
 * has already opened; nothing here begins or commits one. Player reads and writes share one column
 * list, and the code depends on its order by position. Where several lookups belong together,
 * SQLite gets a few small queries and PostgreSQL one joined statement, with the same result.
 * Inserts that may collide use ON CONFLICT DO NOTHING, and the missing row or a read back tells
 * the outcome. A group is inserted before its drivers and seats, since their rows carry its id.
 */
#include "server/store/game_tx.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "server/game/catalogue.h"
#include "wire/answer_text.h"

namespace dh::server {
namespace {

// The order is a contract: playerFrom reads these 28 columns as 0 to 27 and playerParams emits
// them in the same order. updatePlayer and aliasHolders split the text at ", ", so that separator
// must stay exact. A new column also moves the insert list in insertPlayer, index 28 in
// playerAndMates, and kDriver and kGroup in aliasHolders.
constexpr const char* kPlayerColumns =
    "id, device_id, alias, created_ms, name, gender, head, body, heads, bodies, money, boxes1, boxes2, bags, cars, "
    "fragments, season_player, board, prev_season, prev_points, rate, group_id, race_start_ms, race_saved_ms, "
    "race_request, race_answer, race_reward, race_reward_paid";

// The alias of the holder of seat `s`: the seat's own copy; for a seat without one (written by an older
// server), lookups by key rather than joins: a planner that finds the drivers' table small scans it whole.
constexpr const char* kSeatAlias =
    "COALESCE(s.alias, (SELECT q.alias FROM players q WHERE q.id = s.player_id), "
    "(SELECT d.alias FROM generated_drivers d WHERE d.id = s.driver_id))";

// Stored lists always come back with the catalogue's length, whatever an older row held.
std::vector<int> list(const SqlRow& row, std::size_t column, int length) {
    // Text that does not parse gives a list of zeros rather than an error.
    std::vector<int> values = wire::parseIntList(row.text(column)).value_or(std::vector<int>{});
    // Stored values 3 and 1 with length 4 become 3, 1, 0, 0; a list that is too long loses its
    // tail.
    values.resize(static_cast<std::size_t>(length), 0);
    return values;
}

// Narrows a 64-bit column to int without a range check; it is meant for columns that were written
// from int fields.
int small(const SqlRow& row, std::size_t column) { return static_cast<int>(row.integer(column)); }

// Reads columns 0 to 27 and ignores what follows, so a query may append columns of its own after
// the player's. The stored points are not read, because PlayerRecord computes them.
PlayerRecord playerFrom(const SqlRow& row) {
    PlayerRecord r;
    r.id = row.integer(0);
    r.deviceId = row.text(1);
    r.alias = row.text(2);
    r.createdMs = row.integer(3);
    r.name = row.text(4);
    r.gender = row.text(5);
    r.head = small(row, 6);
    r.body = small(row, 7);
    r.heads = list(row, 8, kHeads);
    r.bodies = list(row, 9, kBodies);
    r.money = row.integer(10);
    r.boxes1 = small(row, 11);
    r.boxes2 = small(row, 12);
    r.bags = small(row, 13);
    r.cars = list(row, 14, kCars);
    r.fragments = list(row, 15, kCars);
    r.seasonPlayer = small(row, 16);
    r.board = list(row, 17, kLevels);
    r.prevSeason = small(row, 18);
    r.prevPoints = row.integer(19);
    r.rate = small(row, 20);
    // A NULL leaves groupId empty, which means the player has no group.
    if (!row.isNull(21)) r.groupId = row.integer(21);
    r.lastRace.startMs = row.real(22);
    r.lastRace.savedAtMs = row.integer(23);
    r.lastRace.request = row.text(24);
    r.lastRace.answer = row.text(25);
    r.lastRace.reward = small(row, 26);
    r.lastRace.rewardPaid = row.integer(27) != 0;
    return r;
}

// Every column but id, in the order of kPlayerColumns ($2 onwards; $1 is the id where one is needed).
SqlParams playerParams(const PlayerRecord& r) {
    SqlParams p;
    // 28 columns and the points.
    p.reserve(29);
    p.emplace_back(r.id);
    p.emplace_back(r.deviceId);
    p.emplace_back(r.alias);
    p.emplace_back(r.createdMs);
    p.emplace_back(r.name);
    p.emplace_back(r.gender);
    p.emplace_back(std::int64_t{r.head});
    p.emplace_back(std::int64_t{r.body});
    p.emplace_back(wire::formatIntList(r.heads));
    p.emplace_back(wire::formatIntList(r.bodies));
    p.emplace_back(r.money);
    p.emplace_back(std::int64_t{r.boxes1});
    p.emplace_back(std::int64_t{r.boxes2});
    p.emplace_back(std::int64_t{r.bags});
    p.emplace_back(wire::formatIntList(r.cars));
    p.emplace_back(wire::formatIntList(r.fragments));
    p.emplace_back(std::int64_t{r.seasonPlayer});
    p.emplace_back(wire::formatIntList(r.board));
    p.emplace_back(std::int64_t{r.prevSeason});
    p.emplace_back(r.prevPoints);
    p.emplace_back(std::int64_t{r.rate});
    // A conditional expression must have one type, so the number and the null need separate
    // branches.
    if (r.groupId) {
        p.emplace_back(*r.groupId);
    } else {
        p.emplace_back(nullptr);
    }
    p.emplace_back(r.lastRace.startMs);
    p.emplace_back(r.lastRace.savedAtMs);
    p.emplace_back(r.lastRace.request);
    p.emplace_back(r.lastRace.answer);
    p.emplace_back(std::int64_t{r.lastRace.reward});
    p.emplace_back(std::int64_t{r.lastRace.rewardPaid ? 1 : 0});
    // Points are derived from the record on each write and stored only so that topOfSeason can
    // sort by them in SQL.
    p.emplace_back(r.points());
    return p;
}

SqlParam optionalParam(const std::optional<std::int64_t>& value) {
    SqlParam p;
    if (value) {
        p = *value;
    } else {
        p = nullptr;
    }
    return p;
}

// The inverse of optionalParam: NULL and an empty optional stand for each other.
std::optional<std::int64_t> optionalInt(const SqlRow& row, std::size_t column) {
    if (row.isNull(column)) return std::nullopt;
    return row.integer(column);
}

}  // namespace

// The upper bound is exclusive, so 1 to 101 followed by 101 to 201 neither repeats nor skips a
// player. Gaps in the ids make a result shorter, so a short or empty one does not mean that the
// end was reached.
std::vector<PlayerRecord> GameTx::playersInIdRange(std::int64_t fromId, std::int64_t toId) {
    std::vector<PlayerRecord> players;
    for (const SqlRow& row : s_.query(std::string("SELECT ") + kPlayerColumns +
                                          " FROM players WHERE id >= $1 AND id < $2 ORDER BY id",
                                      {fromId, toId})) {
        players.push_back(playerFrom(row));
    }
    return players;
}

// `where` is pasted into the statement as it is, so it must be fixed text with placeholders;
// values belong in `params`.
std::optional<PlayerRecord> GameTx::onePlayer(const std::string& where, const SqlParams& params, bool lock) {
    const auto rows = s_.query(
        std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " + where + std::string(lock ? s_.forUpdate() : ""),
        params);
    if (rows.empty()) return std::nullopt;
    return playerFrom(rows[0]);
}

std::optional<PlayerRecord> GameTx::playerByDevice(std::string_view deviceId, bool lock) {
    // Built once: every request reads its player through one of these.
    static const std::string plain = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE device_id = $1";
    static const std::string locked = plain + " FOR UPDATE";
    // An empty forUpdate() means the dialect has no row lock, and a locking read then uses the
    // plain statement.
    const auto rows = s_.query(lock && !s_.forUpdate().empty() ? locked : plain, {std::string(deviceId)});
    if (rows.empty()) return std::nullopt;
    return playerFrom(rows[0]);
}

// Empty when the device is unknown; a player without a group comes back with an empty list. The
// player's row is not locked on either path.
std::optional<std::pair<PlayerRecord, std::vector<std::string>>> GameTx::playerAndMates(std::string_view deviceId) {
    std::optional<std::pair<PlayerRecord, std::vector<std::string>>> found;
    if (s_.dialect() == SqlDialect::Sqlite) {
        auto record = playerByDevice(deviceId, false);
        if (!record) return found;
        std::vector<std::string> mates;
        if (record->groupId) {
            for (auto& [playerId, alias] : seatAliases(*record->groupId)) {
                // A driver's seat carries 0 in place of a player id, so drivers stay in the list
                // and only the player's own seat drops out.
                if (playerId != record->id) mates.push_back(std::move(alias));
            }
        }
        found.emplace(std::move(*record), std::move(mates));
        return found;
    }
    // Aliases are hex digits: "," cannot occur inside one.
    static const std::string sql =
        std::string("SELECT ") + kPlayerColumns +
        ", (SELECT string_agg(" + kSeatAlias + ", ',' ORDER BY s.seat) FROM group_seats s WHERE "
        "s.group_id = p.group_id AND s.player_id IS DISTINCT FROM p.id) FROM players p WHERE p.device_id = $1";
    // IS DISTINCT FROM keeps the drivers' seats, whose player_id is NULL; a plain <> would yield
    // NULL for them and lose them.
    const auto rows = s_.query(sql, {std::string(deviceId)});
    if (rows.empty()) return found;
    std::vector<std::string> mates;
    // Column 28 is the joined aliases, right after the player's columns. It is NULL when no other
    // seat was found, as for a player without a group.
    if (!rows[0].isNull(28)) {
        const std::string_view joined = rows[0].text(28);
        // Splits at the commas. For "ab,cd" the first round takes 0 to 2 and moves to 3, the
        // second finds no comma, takes 3 to 5 and moves to 6, past the size of 5, which ends the
        // loop.
        for (std::size_t from = 0; from <= joined.size();) {
            const std::size_t comma = std::min(joined.find(',', from), joined.size());
            mates.emplace_back(joined.substr(from, comma - from));
            from = comma + 1;
        }
    }
    found.emplace(playerFrom(rows[0]), std::move(mates));
    return found;
}

std::optional<PlayerRecord> GameTx::playerByAlias(std::string_view alias) {
    return onePlayer("alias = $1", {std::string(alias)}, false);
}

std::optional<PlayerRecord> GameTx::playerById(std::int64_t id) { return onePlayer("id = $1", {id}, false); }

// Any conflict, on the device or the alias, suppresses the row that RETURNING would give. The
// method then returns false with `r` and the player count untouched.
bool GameTx::insertPlayer(PlayerRecord& r) {
    SqlParams params = playerParams(r);
    // Without the id, device_id is $1 and points, the last value, is $28, as the statement numbers
    // them.
    params.erase(params.begin());  // the id is the database's
    const auto rows = s_.query(
        "INSERT INTO players (device_id, alias, created_ms, name, gender, head, body, heads, bodies, money, boxes1, "
        "boxes2, bags, cars, fragments, season_player, board, prev_season, prev_points, rate, group_id, "
        "race_start_ms, race_saved_ms, race_request, race_answer, race_reward, race_reward_paid, points) VALUES "
        "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, "
        "$24, $25, $26, $27, $28) ON CONFLICT DO NOTHING RETURNING id",
        params);
    if (rows.empty()) return false;
    // The new id also picks the count row: id 35 adds to shard 35 % 16 = 3.
    r.id = rows[0].integer(0);
    // Players created at once on several writers mostly add to different rows, so they seldom wait for each
    // other's commit.
    s_.executeExpecting("UPDATE player_counts SET players = players + 1 WHERE shard = $1",
                        {r.id % kPlayerCountShards}, 1);
    return true;
}

// Builds an UPDATE from the two records' parameter lists, compared position by position. `before`
// must match the stored row: if it does not, an indexed column that equals it is left out and the
// row keeps its old value.
void GameTx::updatePlayer(const PlayerRecord& before, const PlayerRecord& after) {
    // The columns of playerParams after the id, in its order.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        const std::string_view all = kPlayerColumns;
        // Starting after the first ", " skips the id, so columns[0] is device_id.
        for (std::size_t from = all.find(", ") + 2; from < all.size();) {
            const std::size_t comma = std::min(all.find(", ", from), all.size());
            names.emplace_back(all.substr(from, comma - from));
            from = comma + 2;
        }
        // playerParams puts the points last, so their name goes last too, and columns[i - 1] names
        // the value at index i.
        names.emplace_back("points");
        return names;
    }();
    // A column in an index or a foreign key is written only when its value changes: SQLite rewrites the index
    // entry (or checks the key) of every such column an UPDATE sets, even to the value it had. The others are
    // written as always, so the stored row is the same either way (lists read back padded, for one).
    static const std::vector<std::string_view> keyed = {"device_id", "alias", "season_player", "points", "group_id"};
    const SqlParams was = playerParams(before);
    SqlParams now = playerParams(after);
    std::string sql = "UPDATE players SET ";
    sql.reserve(640);  // every column set: some 560 characters, built in place
    // The id is $1, for the WHERE clause. From here on, a size above 1 means that a column has
    // already been written and a comma is due.
    SqlParams params{now[0]};
    params.reserve(now.size());
    for (std::size_t i = 1; i < now.size(); ++i) {
        const std::string& column = columns[i - 1];
        // Only keyed columns can be skipped, so the SET list is never empty.
        if (now[i] == was[i] && std::find(keyed.begin(), keyed.end(), column) != keyed.end()) continue;
        if (params.size() > 1) sql += ", ";
        sql += column;
        sql += " = $";
        std::array<char, 8> number{};
        // The number is that of the parameter pushed just below. If device_id and alias are
        // unchanged, created_ms is the first column written and becomes "created_ms = $2". Numbers
        // end at $29, well within the buffer.
        sql.append(number.data(), std::to_chars(number.data(), number.data() + number.size(), params.size() + 1).ptr);
        // Moved only after the comparison above, which still needs the value.
        params.push_back(std::move(now[i]));
    }
    sql += " WHERE id = $1";
    s_.executeExpecting(sql, params, 1);
}

// An aggregate's one row; none from a read stopped on its way (read_replay.h), whose answer is thrown away.
std::int64_t GameTx::playerCount() {
    // Adds up all the shard rows. The cast matters on PostgreSQL, where SUM over bigint yields
    // numeric; COALESCE turns the NULL of an empty table into 0.
    const auto rows = s_.query("SELECT CAST(COALESCE(SUM(players), 0) AS BIGINT) FROM player_counts", {});
    return rows.empty() ? 0 : rows[0].integer(0);
}

std::int64_t GameTx::maxPlayerId() {
    // Gives 0 when there are no players. To cover the last player with playersInIdRange, pass this
    // plus one as its exclusive end.
    const auto rows = s_.query("SELECT COALESCE(MAX(id), 0) FROM players", {});
    return rows.empty() ? 0 : rows[0].integer(0);
}

std::vector<PlayerRecord> GameTx::topOfSeason(int season, int limit) {
    // The id breaks ties in points, lower id first, so equal scores keep a fixed order.
    const auto rows = s_.query(std::string("SELECT ") + kPlayerColumns +
                                   " FROM players WHERE season_player = $1 ORDER BY points DESC, id LIMIT $2",
                               {std::int64_t{season}, std::int64_t{limit}});
    std::vector<PlayerRecord> players;
    for (const SqlRow& row : rows) players.push_back(playerFrom(row));
    return players;
}

// To read on, pass the last returned id plus one as the next `fromId`; gaps in the ids do not
// matter.
std::vector<std::pair<std::int64_t, DriverCard>> GameTx::playerCardsFrom(std::int64_t fromId, int limit) {
    const auto rows = s_.query("SELECT id, name, gender, body, head FROM players WHERE id >= $1 ORDER BY id LIMIT $2",
                               {fromId, std::int64_t{limit}});
    std::vector<std::pair<std::int64_t, DriverCard>> cards;
    for (const SqlRow& row : rows) {
        // Body comes before head in this SELECT, the reverse of kPlayerColumns, and DriverCard is
        // filled in that order.
        cards.emplace_back(row.integer(0), DriverCard{std::string(row.text(1)), std::string(row.text(2)), small(row, 3), small(row, 4)});
    }
    return cards;
}

std::optional<GroupRow> GameTx::group(std::int64_t id) {
    const auto rows = s_.query("SELECT id, season, bracket, created_ms, real_seats FROM rival_groups WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows[0];
    return GroupRow{row.integer(0), small(row, 1), small(row, 2), row.integer(3), small(row, 4)};
}

std::optional<GroupRow> GameTx::openGroup(int season, int bracket, std::int64_t formedAfterMs) {
    // Of two groups with 7 and 3 players the one with 7 is chosen, and the lower id wins a tie. A
    // group formed exactly at formedAfterMs does not qualify. Where the dialect has row locks, the
    // group stays locked until the transaction ends, so its seat count cannot change under the
    // caller.
    const auto rows = s_.query(
        std::string("SELECT id, season, bracket, created_ms, real_seats FROM rival_groups WHERE season = $1 AND "
                    "bracket = $2 AND created_ms > $3 AND real_seats < 8 ORDER BY real_seats DESC, id LIMIT 1") +
            std::string(s_.forUpdate()),
        {std::int64_t{season}, std::int64_t{bracket}, formedAfterMs});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows[0];
    return GroupRow{row.integer(0), small(row, 1), small(row, 2), row.integer(3), small(row, 4)};
}

// The group starts with no player seats counted; setRealSeats has to follow once players sit in
// it.
std::int64_t GameTx::insertGroup(int season, int bracket, std::int64_t createdMs) {
    return s_.query("INSERT INTO rival_groups (season, bracket, created_ms, real_seats) VALUES ($1, $2, $3, 0) "
                    "RETURNING id",
                    {std::int64_t{season}, std::int64_t{bracket}, createdMs})
        .at(0)
        .integer(0);
}

// Stores the number as given. insertSeat and giveSeatToPlayer do not touch real_seats, so the
// caller must keep it in step with the seats, or openGroup will judge the group wrongly.
void GameTx::setRealSeats(std::int64_t groupId, int realSeats) {
    s_.execute("UPDATE rival_groups SET real_seats = $2 WHERE id = $1", {groupId, std::int64_t{realSeats}});
}

std::vector<SeatRow> GameTx::seats(std::int64_t groupId) {
    const auto rows =
        s_.query("SELECT seat, player_id, driver_id FROM group_seats WHERE group_id = $1 ORDER BY seat", {groupId});
    std::vector<SeatRow> seats;
    for (const SqlRow& row : rows) seats.push_back({small(row, 0), optionalInt(row, 1), optionalInt(row, 2)});
    return seats;
}

std::vector<std::pair<std::int64_t, std::string>> GameTx::seatAliases(std::int64_t groupId) {
    static const std::string sql =
        std::string("SELECT s.player_id, ") + kSeatAlias + " FROM group_seats s WHERE s.group_id = $1 ORDER BY s.seat";
    const auto rows = s_.query(sql, {groupId});
    std::vector<std::pair<std::int64_t, std::string>> aliases;
    // The player id is NULL on a driver's seat and comes back as 0.
    for (const SqlRow& row : rows) aliases.emplace_back(row.isNull(0) ? 0 : row.integer(0), row.text(1));
    return aliases;
}

// Writes the holder's alias into the seat, which spares kSeatAlias its lookups in the players' and
// drivers' tables.
void GameTx::insertSeat(std::int64_t groupId, const SeatRow& seat, const std::string& alias) {
    s_.execute("INSERT INTO group_seats (group_id, seat, player_id, driver_id, alias) VALUES ($1, $2, $3, $4, $5)",
               {groupId, std::int64_t{seat.seat}, optionalParam(seat.playerId), optionalParam(seat.driverId), alias});
}

// Clears driver_id in the same statement, so the seat never names two holders. The driver's own
// row in generated_drivers stays.
void GameTx::giveSeatToPlayer(std::int64_t groupId, int seat, std::int64_t playerId, const std::string& alias) {
    s_.execute("UPDATE group_seats SET player_id = $3, driver_id = NULL, alias = $4 WHERE group_id = $1 AND seat = $2",
               {groupId, std::int64_t{seat}, playerId, alias});
}

std::optional<std::vector<int>> GameTx::seasonTracks(int season) {
    const auto rows = s_.query("SELECT tracks FROM season_tracks WHERE season = $1", {std::int64_t{season}});
    if (rows.empty()) return std::nullopt;
    auto tracks = wire::parseIntList(rows[0].text(0));
    // Unlike list(), this does not pad or cut: a list that fails to parse or is not kLevels long
    // throws StoreError.
    if (!tracks || tracks->size() != static_cast<std::size_t>(kLevels)) throw StoreError("stored season tracks are malformed");
    return tracks;
}

std::vector<int> GameTx::keepSeasonTracks(int season, const std::vector<int>& tracks) {
    s_.execute("INSERT INTO season_tracks (season, tracks) VALUES ($1, $2) ON CONFLICT DO NOTHING",
               {std::int64_t{season}, wire::formatIntList(tracks)});
    // Reads back instead of returning `tracks`: when the season already had tracks, the insert did
    // nothing and the caller must go on with the stored ones.
    return seasonTracks(season).value();
}

// A taken alias throws StoreConflict, on which Database::transact rolls back and runs its body
// again. The alias should therefore be drawn inside that body, since the same one would collide
// again.
std::int64_t GameTx::insertDriver(const std::string& alias, std::int64_t groupId, std::uint64_t seed) {
    // The seed goes into a signed column. The cast keeps its 64 bits, so the largest seed is
    // stored as -1 and turns back into itself when read.
    const auto rows = s_.query(
        "INSERT INTO generated_drivers (alias, group_id, seed) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING id",
        {alias, groupId, static_cast<std::int64_t>(seed)});
    if (rows.empty()) throw StoreConflict("alias taken");
    return rows[0].integer(0);
}

std::optional<DriverRow> GameTx::driverByAlias(std::string_view alias) {
    const auto rows =
        s_.query("SELECT id, alias, group_id, seed FROM generated_drivers WHERE alias = $1", {std::string(alias)});
    if (rows.empty()) return std::nullopt;
    return DriverRow{rows[0].integer(0), std::string(rows[0].text(1)), rows[0].integer(2),
                     static_cast<std::uint64_t>(rows[0].integer(3))};
}

// The result has one entry for each alias, at the same index; an alias that nobody holds leaves
// its entry empty. A player takes precedence over a driver on both paths.
std::vector<AliasHolder> GameTx::aliasHolders(const std::vector<std::string>& aliases) {
    std::vector<AliasHolder> holders(aliases.size());
    if (aliases.empty()) return holders;
    if (s_.dialect() == SqlDialect::Sqlite) {
        for (std::size_t i = 0; i < aliases.size(); ++i) {
            holders[i].player = playerByAlias(aliases[i]);
            if (holders[i].player) continue;
            holders[i].driver = driverByAlias(aliases[i]);
            if (holders[i].driver) holders[i].group = group(holders[i].driver->groupId);
        }
        return holders;
    }
    // Player columns first (as playerFrom reads them), then the driver's and its group's.
    std::string columns;
    // Turns "id, device_id" into "p.id, p.device_id, ". The prefix is needed because joined tables
    // also have columns such as id and alias, and the trailing comma leads on to the driver's
    // columns.
    const std::string all = kPlayerColumns;
    for (std::size_t from = 0; from < all.size();) {
        const std::size_t comma = std::min(all.find(", ", from), all.size());
        columns += "p." + all.substr(from, comma - from) + ", ";
        from = comma + 2;
    }
    std::string wanted;
    SqlParams params;
    // Two aliases give "(0, $1::text), (1, $2::text)": the index counts from 0 like `holders`, the
    // placeholders from 1.
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        wanted += (i ? ", (" : "(") + std::to_string(i) + ", $" + std::to_string(i + 1) + "::text)";
        params.emplace_back(aliases[i]);
    }
    // The left joins keep a row for every alias, even one without a holder. Drivers are joined
    // only where no player matched.
    const auto rows = s_.query(
        "SELECT " + columns +
            "d.id, d.alias, d.group_id, d.seed, g.id, g.season, g.bracket, g.created_ms, g.real_seats, a.n FROM (VALUES " +
            wanted +
            ") AS a(n, alias) LEFT JOIN players p ON p.alias = a.alias LEFT JOIN generated_drivers d ON p.id IS NULL "
            "AND d.alias = a.alias LEFT JOIN rival_groups g ON g.id = d.group_id ORDER BY a.n",
        params);
    // The row holds the player in 0 to 27, the driver in 28 to 31, the group in 32 to 36 and the
    // alias's index in 37, which is kGroup + 5.
    constexpr std::size_t kDriver = 28;
    constexpr std::size_t kGroup = 32;
    for (const SqlRow& row : rows) {
        // Placed by the returned index, not by row position, so an alias asked for twice fills
        // both of its entries.
        AliasHolder& h = holders.at(static_cast<std::size_t>(row.integer(kGroup + 5)));
        if (!row.isNull(0)) {
            h.player = playerFrom(row);
        } else if (!row.isNull(kDriver)) {
            h.driver = DriverRow{row.integer(kDriver), std::string(row.text(kDriver + 1)), row.integer(kDriver + 2),
                                 static_cast<std::uint64_t>(row.integer(kDriver + 3))};
            // A driver whose group row is not found is still returned, with `group` left empty.
            if (!row.isNull(kGroup)) {
                h.group = GroupRow{row.integer(kGroup), small(row, kGroup + 1), small(row, kGroup + 2),
                                   row.integer(kGroup + 3), small(row, kGroup + 4)};
            }
        }
    }
    return holders;
}

// Looks a driver up by the id that a seat carries in driverId.
std::optional<DriverRow> GameTx::driver(std::int64_t id) {
    const auto rows = s_.query("SELECT id, alias, group_id, seed FROM generated_drivers WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return DriverRow{rows[0].integer(0), std::string(rows[0].text(1)), rows[0].integer(2),
                     static_cast<std::uint64_t>(rows[0].integer(3))};
}

}  // namespace dh::server
