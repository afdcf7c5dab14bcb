// The writer that commits many requests' transactions together: each failure stays its own.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/support/backend_test.h"

namespace dh::server::testing {
namespace {

class GroupCommitStore : public BackendTest {};

TEST_P(GroupCommitStore, AFailingTransactionLosesOnlyItsOwnWrites) {
    auto db = openDatabase(database().url(), database().schema());
    db->transact(TxMode::Write, [](SqlSession& s) { s.execute("CREATE TABLE scratch (n BIGINT NOT NULL)", {}); });
    const std::int64_t before = db->writerFigures().transactions;
    constexpr int kWriters = 40;
    std::atomic<bool> go{false};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            try {
                db->transact(TxMode::Write, [i](SqlSession& s) {
                    s.execute("INSERT INTO scratch (n) VALUES ($1)", {std::int64_t{i}});
                    if (i % 4 == 0) throw std::runtime_error("refused after writing");  // its row must go
                    if (i % 4 == 1) s.execute("INSERT INTO no_such_table (n) VALUES (1)", {});  // a failing statement
                });
            } catch (const std::exception&) {
                ++failed;
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, kWriters / 2);

    std::vector<std::int64_t> kept;
    db->transact(TxMode::Read, [&](SqlSession& s) {
        kept.clear();
        for (const SqlRow& row : s.query("SELECT n FROM scratch ORDER BY n", {})) kept.push_back(row.integer(0));
    });
    std::vector<std::int64_t> expected;
    for (int i = 0; i < kWriters; ++i) {
        if (i % 4 >= 2) expected.push_back(i);
    }
    EXPECT_EQ(kept, expected);
    const WriterFigures figures = db->writerFigures();
    EXPECT_EQ(figures.queued, 0);
    EXPECT_EQ(figures.transactions, before + kWriters / 2);
    EXPECT_LE(figures.commits, figures.transactions);
}

DH_BACKENDS(GroupCommitStore);

}  // namespace
}  // namespace dh::server::testing
