#include "server/store/group_commit.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace dh::server {

namespace {
constexpr int kAttempts = 8;  // runs of one transaction that meets a conflict, inside the same batch

// The writer whose inNextBatch work runs on this thread now.
thread_local const GroupCommit* tWorkingFor = nullptr;
}  // namespace

struct GroupCommit::Job {
    const std::function<void(SqlSession&)>* body = nullptr;  // run(): its caller waits on finishedSignal
    std::function<void()> work;                               // inNextBatch(): owned by the queue
    std::function<void(bool)> done;
    std::exception_ptr error;
    bool finished = false;
    std::condition_variable finishedSignal;
};

GroupCommit::GroupCommit(std::function<std::unique_ptr<WriteBatch>()> open, int maxBatch)
    : open_(std::move(open)), maxBatch_(static_cast<std::size_t>(std::max(1, maxBatch))) {
    connection_ = open_();  // fails here, not on the first request
    writer_ = std::thread([this] { writerLoop(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

bool GroupCommit::inWork() const { return tWorkingFor == this; }

void GroupCommit::run(const std::function<void(SqlSession&)>& body) {
    if (inWork()) return runBody(body);
    Job job;
    job.body = &body;
    std::unique_lock lock(mutex_);
    if (ending_) throw StoreError("storage is closing");
    queue_.push_back(&job);
    wake_.notify_one();
    job.finishedSignal.wait(lock, [&job] { return job.finished; });
    if (job.error) std::rethrow_exception(job.error);
}

void GroupCommit::inNextBatch(std::function<void()> work, std::function<void(bool committed)> done) {
    auto job = std::make_unique<Job>();
    job->work = std::move(work);
    job->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        if (ending_) throw StoreError("storage is closing");
        queue_.push_back(job.release());
    }
    wake_.notify_one();
}

// A transaction of work already inside a batch runs straight in the work's savepoint (a savepoint of its own
// would cost two more statements, on PostgreSQL two more trips to the database). Its failure, whatever the
// work makes of it, undoes the whole work: nothing half done is committed.
void GroupCommit::runBody(const std::function<void(SqlSession&)>& body) {
    if (currentHoldsLocks_) connection_->stopWaitingForLocks();
    try {
        body(*currentSession_);
    } catch (...) {
        if (!currentFailure_) currentFailure_ = std::current_exception();
        throw;
    }
    currentHoldsLocks_ = true;
}

WriterFigures GroupCommit::figures() const {
    WriterFigures f;
    {
        std::lock_guard lock(mutex_);
        f.queued = static_cast<std::int64_t>(queue_.size());
    }
    f.commits = commits_;
    f.transactions = transactions_;
    f.largestBatch = largest_;
    return f;
}

void GroupCommit::writerLoop() {
    // Every write waits for this thread; on cores the event loops keep busy, it would wait for a core after
    // each fsync. A higher priority where the process may take one (as root), else it stays as it is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -5);
    std::deque<Job*> batch;
    std::vector<Job*> answered;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;  // ending and nothing left
            const std::size_t n = std::min(queue_.size(), maxBatch_);
            batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        const std::size_t finished = runBatch(batch);
        {
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < finished; ++i) {
                if (batch[i]->body) {
                    batch[i]->finished = true;
                    batch[i]->finishedSignal.notify_one();
                } else {
                    answered.push_back(batch[i]);
                }
            }
            queue_.insert(queue_.begin(), batch.begin() + static_cast<std::ptrdiff_t>(finished), batch.end());
        }
        // Outside the lock: `done` hands the answer to another thread, which may queue again at once.
        for (Job* job : answered) {
            const std::unique_ptr<Job> owned(job);
            job->done(!job->error);
        }
        answered.clear();
        batch.clear();
    }
}

std::size_t GroupCommit::runBatch(std::deque<Job*>& batch) {
    const auto failAll = [&](std::exception_ptr error) {
        for (Job* job : batch) {
            if (!job->error) job->error = error;
        }
    };
    try {
        if (!connection_) connection_ = open_();
        connection_->begin();
    } catch (...) {
        connection_.reset();
        failAll(std::make_exception_ptr(StoreError("storage unavailable")));
        return batch.size();
    }
    std::int64_t kept = 0;
    std::size_t ran = 0;  // jobs done with, in order: kept or failed
    std::vector<int> attempts(batch.size(), 0);
    bool busy = false;     // batch[ran] meets a row another process holds: it runs first in the next batch
    bool committed = false;
    // What a failure of batch[ran] leads to: run again (a conflict, a few times), the next batch, or its end.
    const auto failedWith = [&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const StoreBusy&) {
            busy = true;  // commit the ones before it, which releases their rows, then run it first
        } catch (const StoreConflict&) {
            if (++attempts[ran] < kAttempts) return;  // its savepoint is gone: run it again from the start
            batch[ran]->error = error;
            ++ran;
        } catch (...) {
            batch[ran]->error = error;
            ++ran;
        }
    };
    // The job before failed only once its last statements were checked: undone, and handled as if it had
    // failed while it ran.
    const auto earlierFailed = [&](const EarlierSavepointFailed& late) {
        --ran;
        --kept;
        failedWith(late.error);
    };
    while (!committed) {
        if (busy || ran == batch.size()) {
            try {
                connection_->commit();
                committed = true;
            } catch (const EarlierSavepointFailed& late) {
                earlierFailed(late);
            } catch (...) {
                connection_->rollback();
                connection_.reset();  // a fresh connection for the next batch
                const auto lost = std::make_exception_ptr(StoreError("commit failed"));
                for (std::size_t i = 0; i < ran; ++i) {
                    if (!batch[i]->error) batch[i]->error = lost;
                }
                return ran;
            }
            continue;
        }
        Job* job = batch[ran];
        const bool first = ran == 0;
        try {
            if (job->body) {
                connection_->inSavepoint(*job->body, first);
            } else {
                // The whole request in one savepoint: a StoreBusy of any of its transactions undoes all of it.
                connection_->inSavepoint(
                    [&](SqlSession& session) {
                        tWorkingFor = this;
                        currentSession_ = &session;
                        currentHoldsLocks_ = !first;
                        currentFailure_ = nullptr;
                        try {
                            job->work();
                        } catch (...) {
                            tWorkingFor = nullptr;
                            throw;
                        }
                        tWorkingFor = nullptr;
                        if (currentFailure_) std::rethrow_exception(currentFailure_);
                    },
                    first);
            }
            job->error = nullptr;
            ++kept;
            ++ran;
        } catch (const EarlierSavepointFailed& late) {
            earlierFailed(late);  // then this job again
        } catch (...) {
            failedWith(std::current_exception());
        }
    }
    commits_.fetch_add(1, std::memory_order_relaxed);
    transactions_.fetch_add(kept, std::memory_order_relaxed);
    std::int64_t largest = largest_.load();
    while (kept > largest && !largest_.compare_exchange_weak(largest, kept)) {
    }
    return ran;
}

}  // namespace dh::server
