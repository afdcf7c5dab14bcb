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
        // As the server before the count left it: no count, the top index on points alone.
        auto db = openDatabase(database().url(), database().schema());
        db->transact(TxMode::Write, [](SqlSession& s) {
            s.execute("DROP TABLE player_counts", {});
            s.execute("DROP INDEX players_by_season_top", {});
            s.execute("CREATE INDEX players_by_season_points ON players (season_player, points)", {});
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

DH_BACKENDS(Migrations);

}  // namespace
}  // namespace dh::server::testing
