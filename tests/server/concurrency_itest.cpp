// Concurrent requests for one player: no double spending, no lost update.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "server/support/answers.h"
#include "server/support/backend_test.h"

namespace dh::server::testing {
namespace {

// Sends overlapping requests from many threads to one server and compares the final records with
// what the same requests would give one after another. The tests count answers in atomics, join
// the threads and only then read the record; TearDown then checks balances against the ledger
// while the server is still up.
class Concurrency : public ServerTest {
protected:
    // Whatever ran at once, every balance still equals the sum of its ledger rows.
    void TearDown() override {
        // A skipped test may have no server to question.
        if (!IsSkipped()) {
            const LedgerCheck check = server().ledger();
            EXPECT_EQ(check.mismatchCount, 0);
            for (const LedgerMismatch& m : check.mismatches) {
                ADD_FAILURE() << "player " << m.playerId << " " << m.asset << ": " << m.balance << " held, "
                              << m.ledgerSum << " in the ledger";
            }
            // An empty ledger would have no mismatches either, so this keeps the check from
            // passing on nothing.
            EXPECT_GT(check.rows, 0);
        }
        ServerTest::TearDown();
    }
};

TEST_P(Concurrency, FiftyParallelBoxPurchasesWithMoneyForThree) {
    server().player("dev-a");
    server().editPlayer("dev-a", [](PlayerRecord& r) {
        r.money = 30001;  // more than 10000 before each of three purchases, not before a fourth
        r.boxes1 = 0;
    });
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    // Holds the threads back until all fifty exist, so their requests overlap instead of finishing
    // one by one as threads start.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            const Response r = server().get("buyItem", {"dev-a", "box1"});
            if (r.status == 200 && r.body == "done") {
                ++done;
            } else if (r.status == 409) {
                ++refused;
            } else {
                // Catches failures and unexpected bodies, so they are not mistaken for refusals.
                ++other;
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(refused, 47);
    EXPECT_EQ(other, 0);
    // Three purchases take 30001 to 20001, 10001 and then 1. A lost update would leave more money
    // or fewer boxes.
    const PlayerRecord r = server().record("dev-a");
    EXPECT_EQ(r.money, 1);
    EXPECT_EQ(r.boxes1, 3);
}

TEST_P(Concurrency, ParallelFirstRequestsCreateOnePlayerSayingNewOnce) {
    std::atomic<int> created{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            const Response r = server().get("getPlayer", {"dev-new", "3", "no"});
            if (r.status == 200) ++answered;
            // Matches only at position 0, so "new/" later in the answer does not count.
            if (r.body.rfind("new/", 0) == 0) ++created;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, 12);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(server().playerCount(), 1);
    EXPECT_EQ(parts(server().get("getSeason").body, '/').at(1), "1");
}

// Each device asked for by three requests at once: each player is counted once, however the creations
// and the refused second inserts fall on the writers.
TEST_P(Concurrency, PlayersCreatedAtOnceAreEachCountedOnce) {
    // The 120 threads share 40 ids through i % kDevices: threads 7, 47 and 87 all ask for dev-7.
    constexpr int kDevices = 40;
    std::atomic<bool> go{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kDevices * 3; ++i) {
        // i is captured by value, because the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            if (server().get("getPlayer", {"dev-" + std::to_string(i % kDevices), "3", "no"}).status == 200) ++answered;
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered, kDevices * 3);
    EXPECT_EQ(server().playerCount(), kDevices);
    EXPECT_EQ(parts(server().get("getSeason").body, '/').at(1), std::to_string(kDevices));
}

TEST_P(Concurrency, DifferentKindsOfSpendingOnOneRecordAllCount) {
    server().player("dev-a");
    server().editPlayer("dev-a", [](PlayerRecord& r) { r.money = 1'000'000; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 10; ++i) {
        // The three kinds touch overlapping fields: both purchases lower money, while box1 and
        // purchaseBox both raise boxes1. A write based on a stale record would drop another
        // thread's change.
        threads.emplace_back([&] { EXPECT_EQ(server().get("buyItem", {"dev-a", "box1"}).body, "done"); });
        threads.emplace_back([&] { EXPECT_EQ(server().get("buyItem", {"dev-a", "bag"}).body, "done"); });
        threads.emplace_back([&] { EXPECT_EQ(server().get("purchaseBox", {"dev-a", "1"}).body, "done"); });
    }
    for (auto& t : threads) t.join();
    const PlayerRecord r = server().record("dev-a");
    // 1,000,000 - 100,000 - 50,000 leaves 850,000; purchaseBox takes no money.
    EXPECT_EQ(r.money, 1'000'000 - 10 * 10000 - 10 * 5000);
    EXPECT_EQ(r.boxes1, 1 + 10 + 10);  // the kit's box, bought ones, granted ones
    EXPECT_EQ(r.bags, 1 + 10);
}

DH_BACKENDS(Concurrency);

}  // namespace
}  // namespace dh::server::testing
