// A read connection of an event loop that PostgreSQL ends: the requests on it still get their true answers
// (run again elsewhere), never a hang, and the loop opens a new one.
#include <gtest/gtest.h>

#include <thread>

#include "server/store/database.h"
#include "server/support/backend_test.h"

namespace dh::server::testing {
namespace {

class LostConnection : public ServerTest {
protected:
    // The loops' read connections of this test's server (they carry its schema in their name).
    std::int64_t readConnections(bool terminate) {
        std::int64_t n = 0;
        const std::string name = "deadheat-server reads " + database().schema();
        openDatabase(database().url())->transact(TxMode::Read, [&](SqlSession& s) {
            n = s.query(std::string("SELECT COUNT(") + (terminate ? "pg_terminate_backend(pid)" : "*") +
                            ") FROM pg_stat_activity WHERE application_name = $1",
                        {name})
                    .at(0)
                    .integer(0);
        });
        return n;
    }
};

TEST_P(LostConnection, ReadsAnswerTrulyThroughTheLossAndTheLoopConnectsAgain) {
    server().player("dev-a");
    const Response before = server().get("getPlayer", {"dev-a", "3", "no"});
    ASSERT_EQ(before.status, 200);
    ASSERT_GE(readConnections(false), 1);

    EXPECT_GE(readConnections(true), 1);
    for (int i = 0; i < 1000 && readConnections(false) > 0; ++i) std::this_thread::yield();  // the backends exit
    ASSERT_EQ(readConnections(false), 0);

    for (int i = 0; i < 6; ++i) {
        const Response r = server().get("getPlayer", {"dev-a", "3", "no"});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, before.body);
        EXPECT_EQ(server().get("getTops").status, 200);
    }
    EXPECT_GE(readConnections(false), 1);

    // What the new connection reads is the stored record of now.
    const std::int64_t money = server().record("dev-a").money;
    ASSERT_EQ(server().get("purchaseMoney", {"dev-a", "1"}).status, 200);
    const Response after = server().get("getPlayer", {"dev-a", "3", "no"});
    EXPECT_EQ(after.status, 200);
    EXPECT_NE(after.body, before.body);
    EXPECT_EQ(server().record("dev-a").money, money + server().config().game.moneyPacks.at(0));
}

// SQLite's reads have no connection to lose.
INSTANTIATE_TEST_SUITE_P(, LostConnection, ::testing::Values(std::string(kPostgres)), backendName);

}  // namespace
}  // namespace dh::server::testing
