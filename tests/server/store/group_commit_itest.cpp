// The writer that commits many requests' transactions together: each failure stays its own.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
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
                    if (i % 5 == 0) throw std::runtime_error("refused after writing");  // its row must go
                    if (i % 5 == 1) s.execute("INSERT INTO no_such_table (n) VALUES (1)", {});  // a failing statement
                    // A statement the store may send without waiting, which fails only when its count comes back.
                    if (i % 5 == 4) s.executeExpecting("UPDATE scratch SET n = n WHERE n < 0", {}, 1);
                });
            } catch (const std::exception&) {
                ++failed;
            }
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    constexpr int kKept = kWriters * 2 / 5;  // the writers with i % 5 of 2 or 3
    EXPECT_EQ(failed, kWriters - kKept);

    std::vector<std::int64_t> kept;
    db->transact(TxMode::Read, [&](SqlSession& s) {
        kept.clear();
        for (const SqlRow& row : s.query("SELECT n FROM scratch ORDER BY n", {})) kept.push_back(row.integer(0));
    });
    std::vector<std::int64_t> expected;
    for (int i = 0; i < kWriters; ++i) {
        if (i % 5 == 2 || i % 5 == 3) expected.push_back(i);
    }
    EXPECT_EQ(kept, expected);
    const WriterFigures figures = db->writerFigures();
    EXPECT_EQ(figures.queued, 0);
    EXPECT_EQ(figures.transactions, before + kKept);
    EXPECT_LE(figures.commits, figures.transactions);
}

// Two writers on one database, as two server processes have: each batch takes rows in the other's order.
// Neither waits on the other for good, and every increment is kept once.
TEST_P(GroupCommitStore, TwoWritersTakingRowsInOppositeOrderBothFinish) {
    auto first = openDatabase(database().url(), database().schema());
    auto second = openDatabase(database().url(), database().schema());
    first->transact(TxMode::Write, [](SqlSession& s) {
        s.execute("CREATE TABLE counters (id BIGINT PRIMARY KEY, n BIGINT NOT NULL)", {});
        s.execute("INSERT INTO counters (id, n) VALUES (1, 0), (2, 0)", {});
    });
    constexpr int kEach = 12;
    const auto bump = [](SqlSession& s, std::int64_t id) {
        s.query(std::string("SELECT n FROM counters WHERE id = $1") + std::string(s.forUpdate()), {id});
        s.execute("UPDATE counters SET n = n + 1 WHERE id = $1", {id});
    };
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kEach; ++i) {
        threads.emplace_back([&] {
            try {
                first->transact(TxMode::Write, [&](SqlSession& s) { bump(s, 1), bump(s, 2); });
            } catch (const std::exception&) {
                ++failed;
            }
        });
        threads.emplace_back([&] {
            try {
                second->transact(TxMode::Write, [&](SqlSession& s) { bump(s, 2), bump(s, 1); });
            } catch (const std::exception&) {
                ++failed;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    std::vector<std::int64_t> counts;
    first->transact(TxMode::Read, [&](SqlSession& s) {
        counts.clear();
        for (const SqlRow& row : s.query("SELECT n FROM counters ORDER BY id", {})) counts.push_back(row.integer(0));
    });
    EXPECT_EQ(counts, (std::vector<std::int64_t>{2 * kEach, 2 * kEach}));
}

// Whole requests on the writers of two processes (GroupCommit::inNextBatch), each bumping the two rows in the
// other's order in two transactions. One that meets a row the other holds runs again, whole, in its writer's
// next batch: every increment is kept once. A read inside the work sees the work's own write.
TEST_P(GroupCommitStore, AWholeRequestOnTheWriterRunsAgainWholeAndReadsItsOwnWrites) {
    auto first = openDatabase(database().url(), database().schema());
    auto second = openDatabase(database().url(), database().schema());
    first->transact(TxMode::Write, [](SqlSession& s) {
        s.execute("CREATE TABLE counters (id BIGINT PRIMARY KEY, n BIGINT NOT NULL)", {});
        s.execute("INSERT INTO counters (id, n) VALUES (1, 0), (2, 0)", {});
    });
    const auto bump = [](Database& db, std::int64_t id) {
        std::int64_t now = 0;
        db.transact(TxMode::Write, [&](SqlSession& s) {
            now = s.query(std::string("SELECT n FROM counters WHERE id = $1") + std::string(s.forUpdate()), {id})
                      .at(0)
                      .integer(0) + 1;
            s.execute("UPDATE counters SET n = n + 1 WHERE id = $1", {id});
        });
        std::int64_t read = -1;
        db.transact(TxMode::Read, [&](SqlSession& s) {
            read = s.query("SELECT n FROM counters WHERE id = $1", {id}).at(0).integer(0);
        });
        return now == read;
    };
    constexpr int kEach = 12;
    std::mutex mutex;
    std::condition_variable allDone;
    int done = 0;
    int committed = 0;
    std::atomic<int> unseen{0};  // reads that missed their own work's write
    const auto request = [&](Database& db, std::int64_t a, std::int64_t b) {
        db.inNextBatch(
            {}, [&, a, b] {
                if (!bump(db, a)) ++unseen;
                if (!bump(db, b)) ++unseen;
            },
            [&](bool ok) {
                std::lock_guard lock(mutex);
                ++done;
                committed += ok ? 1 : 0;
                allDone.notify_all();
            });
    };
    for (int i = 0; i < kEach; ++i) {
        request(*first, 1, 2);
        request(*second, 2, 1);
    }
    {
        std::unique_lock lock(mutex);
        allDone.wait(lock, [&] { return done == 2 * kEach; });
    }
    EXPECT_EQ(committed, 2 * kEach);
    EXPECT_EQ(unseen, 0);
    std::vector<std::int64_t> counts;
    first->transact(TxMode::Read, [&](SqlSession& s) {
        counts.clear();
        for (const SqlRow& row : s.query("SELECT n FROM counters ORDER BY id", {})) counts.push_back(row.integer(0));
    });
    EXPECT_EQ(counts, (std::vector<std::int64_t>{2 * kEach, 2 * kEach}));
}

// Batches of known make-up (the writer held by a request until the rest are queued behind it), each request
// inserting its row and then, by its letter: o ends well, t throws, b runs a statement that fails at once, w
// writes with a count that is wrong only when checked later (with the next request's read, or the commit).
// Each request reads with a statement of its own first, new to the writer's connection, as a request's first
// read is. Only the o rows are kept, every request learns its own outcome, and the connection serves on.
TEST_P(GroupCommitStore, EveryFailurePlaceInABatchUndoesOnlyItsRequest) {
    auto db = openDatabase(database().url(), database().schema());
    db->transact(TxMode::Write, [](SqlSession& s) { s.execute("CREATE TABLE scratch (n BIGINT NOT NULL)", {}); });
    const std::vector<std::string> batches = {"wo", "ow", "w", "o", "towbo", "bwto", "wwo", "oww", "twbw"};
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const std::string& kinds = batches[b];
        std::promise<void> holding, queued;
        std::shared_future<void> released = queued.get_future().share();
        std::mutex mutex;
        std::condition_variable allDone;
        std::size_t done = 0;
        std::string outcomes(kinds.size(), '?');
        db->inNextBatch(
            "writer",
            [&holding, released] {
                holding.set_value();
                released.wait();
            },
            [](bool) {});
        holding.get_future().wait();  // the writer's batch is this one alone: the rest make the next
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::int64_t n = static_cast<std::int64_t>(b * 100 + i);
            db->inNextBatch(
                "writer",
                [&db, kind = kinds[i], n] {
                    db->transact(TxMode::Write, [&](SqlSession& s) {
                        s.query("SELECT COUNT(*) + " + std::to_string(n) + " FROM scratch WHERE n >= $1", {n});
                        s.execute("INSERT INTO scratch (n) VALUES ($1)", {n});
                        if (kind == 't') throw std::runtime_error("refused after writing");
                        if (kind == 'b') s.execute("INSERT INTO no_such_table (n) VALUES (1)", {});
                        if (kind == 'w') s.executeExpecting("UPDATE scratch SET n = n WHERE n < 0", {}, 1);
                    });
                },
                [&, i](bool committed) {
                    std::lock_guard lock(mutex);
                    outcomes[i] = committed ? 'o' : 'x';
                    ++done;
                    allDone.notify_all();
                });
        }
        queued.set_value();
        {
            std::unique_lock lock(mutex);
            allDone.wait(lock, [&] { return done == kinds.size(); });
        }
        std::string expected = kinds;
        std::vector<std::int64_t> kept, expectedKept;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] != 'o') expected[i] = 'x';
            if (kinds[i] == 'o') expectedKept.push_back(static_cast<std::int64_t>(b * 100 + i));
        }
        db->transact(TxMode::Read, [&](SqlSession& s) {
            kept.clear();
            for (const SqlRow& row : s.query("SELECT n FROM scratch WHERE n >= $1 AND n < $2 ORDER BY n",
                                             {static_cast<std::int64_t>(b * 100), static_cast<std::int64_t>(b * 100 + 100)}))
                kept.push_back(row.integer(0));
        });
        EXPECT_EQ(outcomes, expected) << "batch " << kinds;
        EXPECT_EQ(kept, expectedKept) << "batch " << kinds;
    }
}

DH_BACKENDS(GroupCommitStore);

}  // namespace
}  // namespace dh::server::testing
