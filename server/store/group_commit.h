// A writer of a database (a store may keep several, each player's requests all to one): the write transactions
// of many requests run one after another inside a single database transaction, each in its own savepoint, and
// share one commit (one fsync). Each caller returns only after that commit, so an answered write is on disk; a
// transaction that fails rolls back its savepoint and fails alone. Callers queue in arrival order and one
// thread runs them, so one player's writes keep their order.
//
// A whole request may also run on the writer (`inNextBatch`): the event loop that read it hands it over without
// blocking, every transaction it makes joins the batch, and its answer goes out after the commit. That spares
// a request two thread hand-overs, each of which waits for a core when the event loops keep every core busy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/store/sql_session.h"

namespace dh::server {

// Thrown by WriteBatch::inSavepoint and commit when the savepoint before (for commit, the last one) failed only
// once its statements were checked there: that savepoint is undone, and nothing of the one that met its failure
// (nor the commit) took effect. Not a std::exception: the request code in between never takes it for its own.
struct EarlierSavepointFailed {
    std::exception_ptr error;  // the earlier savepoint's failure
};

// The writer's open connection, as the store gives it to GroupCommit.
class WriteBatch {
public:
    virtual ~WriteBatch() = default;
    virtual void begin() = 0;
    // Runs `body` in a savepoint; on any exception rolls back to the savepoint and rethrows (a conflict as
    // StoreConflict). `first`: no earlier transaction of the batch holds locks, so this one may wait for
    // another process's; a later one may throw StoreBusy rather than wait (two batches of two processes,
    // each holding rows the other wants, would otherwise wait for each other). A store may check the last
    // statements of a savepoint only with the next one, or the commit (EarlierSavepointFailed).
    virtual void inSavepoint(const std::function<void(SqlSession&)>& body, bool first) = 0;
    // The savepoint running now holds locks: for the rest of the batch, a row another process holds ends in
    // StoreBusy rather than a wait (as for a savepoint that is not `first`).
    virtual void stopWaitingForLocks() = 0;
    virtual void commit() = 0;  // durable when it returns; may throw EarlierSavepointFailed, then call it again
    virtual void rollback() noexcept = 0;
};

struct WriterFigures {
    std::int64_t queued = 0;        // transactions waiting for the writer now
    std::int64_t commits = 0;       // database commits so far
    std::int64_t transactions = 0;  // transactions committed in them
    std::int64_t largestBatch = 0;
};

class GroupCommit {
public:
    // `open` makes the writer's connection (again after a failed commit). Throws StoreError when it cannot.
    GroupCommit(std::function<std::unique_ptr<WriteBatch>()> open, int maxBatch);
    ~GroupCommit();  // runs what is queued, then ends the writer
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Queues `body` and waits for its commit. Rethrows what `body` threw (nothing of it is kept), or
    // StoreError when the shared commit failed (nothing of the batch is kept). Called from inside work of
    // inNextBatch (on the writer), runs `body` at once inside that work's savepoint and returns before the
    // commit: the work's `done` is what follows the commit. A failure of `body` there, whatever the work makes
    // of it, fails the whole work (a conflict runs the whole work again).
    void run(const std::function<void(SqlSession&)>& body);

    // Queues `work` to run on the writer inside a batch, and returns at once. Every run() it makes joins that
    // batch; a StoreConflict it lets out rolls back all of it and runs it again, a StoreBusy runs it again first
    // in the next batch, so it must have no effect but its transactions and what it keeps for `done`, set
    // afresh on each run.
    // `done(committed)` is called on the writer after the batch: committed false when the commit failed (then
    // nothing of the work is kept). Throws StoreError when the writer is closing.
    void inNextBatch(std::function<void()> work, std::function<void(bool committed)> done);

    // Whether this thread is the writer running work of inNextBatch (the store's reads then run in the batch,
    // so that they see its earlier transactions).
    bool inWork() const;

    WriterFigures figures() const;

private:
    struct Job;
    void queue(Job* job);
    void writerLoop();
    // Runs the batch and commits; returns how many of its jobs are finished (the rest meet a row another
    // process holds and go to the front of the queue).
    std::size_t runBatch(std::deque<Job*>& batch);
    void runBody(const std::function<void(SqlSession&)>& body);

    std::function<std::unique_ptr<WriteBatch>()> open_;
    const std::size_t maxBatch_;
    std::unique_ptr<WriteBatch> connection_;  // the writer thread's only
    // The work running now (writer thread only): its savepoint's session, whether it or a job before it in
    // the batch holds locks, the first failure of its transactions.
    SqlSession* currentSession_ = nullptr;
    bool currentHoldsLocks_ = false;
    std::exception_ptr currentFailure_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queue_;
    bool ending_ = false;
    bool writerAsleep_ = false;  // the writer waits on wake_: a new job must wake it

    std::atomic<std::int64_t> commits_{0};
    std::atomic<std::int64_t> transactions_{0};
    std::atomic<std::int64_t> largest_{0};
    std::thread writer_;
};

}  // namespace dh::server
