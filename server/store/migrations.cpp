#include "server/store/migrations.h"

#include <chrono>
#include <string>
#include <vector>

#include "server/store/game_tx.h"
#include "server/store/ledger.h"

namespace dh::server {
namespace {

// Written once for both databases; {id} and {real} are the only words that differ.
const std::vector<std::vector<std::string>> kMigrations = {
    {
        R"(CREATE TABLE players (
            id {id},
            device_id TEXT NOT NULL UNIQUE,
            alias TEXT NOT NULL UNIQUE,
            created_ms BIGINT NOT NULL,
            name TEXT NOT NULL,
            gender TEXT NOT NULL,
            head INTEGER NOT NULL,
            body INTEGER NOT NULL,
            heads TEXT NOT NULL,
            bodies TEXT NOT NULL,
            money BIGINT NOT NULL,
            boxes1 INTEGER NOT NULL,
            boxes2 INTEGER NOT NULL,
            bags INTEGER NOT NULL,
            cars TEXT NOT NULL,
            fragments TEXT NOT NULL,
            season_player INTEGER NOT NULL,
            board TEXT NOT NULL,
            points BIGINT NOT NULL,
            prev_season INTEGER NOT NULL,
            prev_points BIGINT NOT NULL,
            rate INTEGER NOT NULL,
            group_id BIGINT,
            race_start_ms {real} NOT NULL,
            race_saved_ms BIGINT NOT NULL,
            race_request TEXT NOT NULL,
            race_answer TEXT NOT NULL,
            race_reward INTEGER NOT NULL,
            race_reward_paid INTEGER NOT NULL))",
        "CREATE INDEX players_by_season_points ON players (season_player, points)",
        R"(CREATE TABLE rival_groups (
            id {id},
            season INTEGER NOT NULL,
            bracket INTEGER NOT NULL,
            created_ms BIGINT NOT NULL,
            real_seats INTEGER NOT NULL))",
        "CREATE INDEX rival_groups_open ON rival_groups (season, bracket, created_ms)",
        R"(CREATE TABLE generated_drivers (
            id {id},
            alias TEXT NOT NULL UNIQUE,
            group_id BIGINT NOT NULL,
            seed BIGINT NOT NULL))",
        R"(CREATE TABLE group_seats (
            group_id BIGINT NOT NULL,
            seat INTEGER NOT NULL,
            player_id BIGINT,
            driver_id BIGINT,
            PRIMARY KEY (group_id, seat)))",
    },
    {
        // A season's tracks, drawn once: new track files never change the levels of a running season.
        R"(CREATE TABLE season_tracks (
            season INTEGER PRIMARY KEY,
            tracks TEXT NOT NULL))",
    },
    {
        // Every change of a player's goods with its reason (ledger.h); players already stored get their
        // balances as opening rows (kLedgerVersion below).
        R"(CREATE TABLE ledger (
            id {id},
            player_id BIGINT NOT NULL,
            asset TEXT NOT NULL,
            delta BIGINT NOT NULL,
            reason TEXT NOT NULL,
            at_ms BIGINT NOT NULL))",
        "CREATE INDEX ledger_by_player ON ledger (player_id, asset)",
    },
    {
        // The season's best in the order they are asked for: ties on points go by id, which the index on
        // points alone left to a sort of every player tied (at a season's start, nearly all of them).
        "DROP INDEX players_by_season_points",
        "CREATE INDEX players_by_season_top ON players (season_player, points DESC, id)",
        // The player count, kept as players are created (kPlayerCountVersion below).
        R"(CREATE TABLE player_counts (
            shard INTEGER PRIMARY KEY,
            players BIGINT NOT NULL))",
    },
    {
        // Each seat keeps its holder's alias (aliases never change), so that a player's mates are read with
        // the seats rather than looked up one by one. Readers fall back to the lookups for a seat without one.
        "ALTER TABLE group_seats ADD COLUMN alias TEXT",
        "UPDATE group_seats SET alias = COALESCE((SELECT p.alias FROM players p WHERE p.id = group_seats.player_id), "
        "(SELECT d.alias FROM generated_drivers d WHERE d.id = group_seats.driver_id))",
    },
};
constexpr int kLedgerVersion = 3;
constexpr int kPlayerCountVersion = 4;

std::string forDialect(std::string sql, SqlDialect dialect) {
    const auto replace = [&sql](const std::string& word, const std::string& with) {
        for (std::size_t at = sql.find(word); at != std::string::npos; at = sql.find(word, at + with.size())) {
            sql.replace(at, word.size(), with);
        }
    };
    const bool sqlite = dialect == SqlDialect::Sqlite;
    replace("{id}", sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY");
    replace("{real}", sqlite ? "REAL" : "DOUBLE PRECISION");
    return sql;
}

}  // namespace

int schemaVersion() { return static_cast<int>(kMigrations.size()); }

void migrate(Database& database) {
    database.transact(TxMode::Write, [&](SqlSession& s) {
        // One migrating server at a time: SQLite's write transaction already excludes others.
        if (s.dialect() == SqlDialect::Postgres) s.query("SELECT pg_advisory_xact_lock(8480)", {});
        s.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
        const auto rows = s.query("SELECT MAX(version) FROM schema_version", {});
        const auto current = static_cast<int>(rows.empty() ? 0 : rows[0].integer(0));
        if (current > schemaVersion()) throw StoreError("database schema is newer than this server");
        for (int version = current + 1; version <= schemaVersion(); ++version) {
            for (const std::string& statement : kMigrations[static_cast<std::size_t>(version - 1)]) {
                s.execute(forDialect(statement, s.dialect()), {});
            }
            if (version == kLedgerVersion) {
                const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count();
                GameTx tx(s);
                const std::int64_t last = tx.maxPlayerId();
                for (std::int64_t from = 1; from <= last; from += 1000) {
                    for (const PlayerRecord& player : tx.playersInIdRange(from, from + 1000)) {
                        recordOpening(s, player, ledger_reason::kOpeningBalance, now);
                    }
                }
            }
            if (version == kPlayerCountVersion) {
                for (std::int64_t shard = 0; shard < kPlayerCountShards; ++shard) {
                    s.execute("INSERT INTO player_counts (shard, players) VALUES ($1, 0)", {shard});
                }
                s.execute("UPDATE player_counts SET players = (SELECT COUNT(*) FROM players) WHERE shard = 0", {});
            }
            s.execute("INSERT INTO schema_version (version) VALUES ($1)", {std::int64_t{version}});
        }
    });
}

}  // namespace dh::server
