// A database made by an older server is brought up to date when a newer one starts on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/store/database.h"
#include "server/support/answers.h"
#include "server/support/backend_test.h"

namespace dh::server::testing {
namespace {

class Migrations : public BackendTest {};

// Names of the top table, best first (the answer lists the best last).
std::vector<std::string> topNames(const TestServer& server) {
    std::vector<std::string> names;
    for (const std::string& row : parts(server.get("getTops").body, '|')) names.insert(names.begin(), parts(row, '/').at(0));
    return names;
}

TEST_P(Migrations, PlayersStoredBeforeTheCountWasKeptAreCountedAndTheTopTableKeepsItsOrder) {
    // Ties on points go by who came first.
    const std::vector<int> points = {5, 9, 9, 0, 9, 3, 0, 0, 1, 9};
    const std::vector<std::string> best = {"P1", "P2", "P4", "P9", "P0", "P5", "P8", "P3"};
    {
        TestServer server(database());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::string device = "dev-" + std::to_string(i);
            server.player(device);
            server.editPlayer(device, [&](PlayerRecord& r) {
                r.name = "P" + std::to_string(i);
                r.board.at(0) = points[i];
            });
        }
        EXPECT_EQ(topNames(server), best);
    }
    {
        // As the server before the count left it: no count, the top index on points alone, no seat aliases.
        auto db = openDatabase(database().url(), database().schema());
        db->transact(TxMode::Write, [](SqlSession& s) {
            s.execute("DROP TABLE player_counts", {});
            s.execute("DROP INDEX players_by_season_top", {});
            s.execute("CREATE INDEX players_by_season_points ON players (season_player, points)", {});
            s.execute("ALTER TABLE group_seats DROP COLUMN alias", {});
            s.execute("DELETE FROM schema_version WHERE version >= 4", {});
        });
    }
    TestServer server(database());
    EXPECT_EQ(parts(server.get("getSeason").body, '/').at(1), "10");
    server.player("dev-new");
    EXPECT_EQ(parts(server.get("getSeason").body, '/').at(1), "11");
    EXPECT_EQ(server.playerCount(), 11);
    EXPECT_EQ(topNames(server), best);
}

// Seats from before they kept their holder's alias get it at the start; a seat still without one (as a server
// of the older kind beside a newer one would write it) is read as before.
TEST_P(Migrations, SeatsWithoutTheirAliasStillGiveEveryPlayerTheirMates) {
    const std::vector<std::string> devices = {"dev-a", "dev-b", "dev-c"};
    const auto answers = [&](const TestServer& server) {
        std::vector<std::vector<std::string>> all;
        for (const std::string& device : devices) all.push_back(server.player(device));
        return all;
    };
    std::vector<std::vector<std::string>> before;
    {
        TestServer server(database());
        for (const std::string& device : devices) {
            server.player(device);
            ASSERT_EQ(server.get("findRivals", {"0", device, "no"}).status, 200);
        }
        before = answers(server);
        std::string joined;
        for (const std::string& field : before.at(0)) joined += field + "/";
        EXPECT_NE(joined.find(server.record("dev-c").alias), std::string::npos) << joined;
        EXPECT_EQ(joined.find(server.record("dev-a").alias), joined.rfind(server.record("dev-a").alias)) << joined;
    }
    const auto reshape = [&](const std::vector<std::string>& statements) {
        auto db = openDatabase(database().url(), database().schema());
        db->transact(TxMode::Write, [&](SqlSession& s) {
            for (const std::string& sql : statements) s.execute(sql, {});
        });
    };
    reshape({"ALTER TABLE group_seats DROP COLUMN alias", "DELETE FROM schema_version WHERE version >= 5"});
    {
        TestServer server(database());
        EXPECT_EQ(answers(server), before);
        auto db = openDatabase(database().url(), database().schema());
        db->transact(TxMode::Read, [](SqlSession& s) {
            EXPECT_EQ(s.query("SELECT COUNT(*) FROM group_seats WHERE alias IS NULL", {}).at(0).integer(0), 0);
        });
    }
    reshape({"UPDATE group_seats SET alias = NULL"});
    TestServer server(database());
    EXPECT_EQ(answers(server), before);
}

DH_BACKENDS(Migrations);

}  // namespace
}  // namespace dh::server::testing
