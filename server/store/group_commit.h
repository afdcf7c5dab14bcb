// One writer per database: the write transactions of many requests run one after another inside a single
// database transaction, each in its own savepoint, and share one commit (one fsync). Each caller returns only
// after that commit, so an answered write is on disk; a transaction that fails rolls back its savepoint and
// fails alone. Callers queue in arrival order and one thread runs them, so one player's writes keep their order.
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

// The writer's open connection, as the store gives it to GroupCommit.
class WriteBatch {
public:
    virtual ~WriteBatch() = default;
    virtual void begin() = 0;
    // Runs `body` in a savepoint; on any exception rolls back to the savepoint and rethrows (a conflict as
    // StoreConflict).
    virtual void inSavepoint(const std::function<void(SqlSession&)>& body) = 0;
    virtual void commit() = 0;  // durable when it returns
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
    // StoreError when the shared commit failed (nothing of the batch is kept).
    void run(const std::function<void(SqlSession&)>& body);

    WriterFigures figures() const;

private:
    struct Job;
    void writerLoop();
    void runBatch(std::deque<Job*>& batch);

    std::function<std::unique_ptr<WriteBatch>()> open_;
    const std::size_t maxBatch_;
    std::unique_ptr<WriteBatch> connection_;  // the writer thread's only

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queue_;
    bool ending_ = false;

    std::atomic<std::int64_t> commits_{0};
    std::atomic<std::int64_t> transactions_{0};
    std::atomic<std::int64_t> largest_{0};
    std::thread writer_;
};

}  // namespace dh::server
