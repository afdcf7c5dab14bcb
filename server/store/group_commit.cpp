#include "server/store/group_commit.h"

#include <algorithm>

namespace dh::server {

namespace {
constexpr int kAttempts = 8;  // runs of one transaction that meets a conflict, inside the same batch
}

struct GroupCommit::Job {
    const std::function<void(SqlSession&)>* body = nullptr;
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

void GroupCommit::run(const std::function<void(SqlSession&)>& body) {
    Job job;
    job.body = &body;
    std::unique_lock lock(mutex_);
    if (ending_) throw StoreError("storage is closing");
    queue_.push_back(&job);
    wake_.notify_one();
    job.finishedSignal.wait(lock, [&job] { return job.finished; });
    if (job.error) std::rethrow_exception(job.error);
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
    std::deque<Job*> batch;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;  // ending and nothing left
            const std::size_t n = std::min(queue_.size(), maxBatch_);
            batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        runBatch(batch);
        {
            std::lock_guard lock(mutex_);
            for (Job* job : batch) {
                job->finished = true;
                job->finishedSignal.notify_one();
            }
        }
        batch.clear();
    }
}

void GroupCommit::runBatch(std::deque<Job*>& batch) {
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
        return;
    }
    std::int64_t kept = 0;
    for (Job* job : batch) {
        for (int attempt = 1;; ++attempt) {
            try {
                connection_->inSavepoint(*job->body);
                ++kept;
                break;
            } catch (const StoreConflict&) {
                if (attempt < kAttempts) continue;  // its savepoint is gone: run it again from the start
                job->error = std::current_exception();
                break;
            } catch (...) {
                job->error = std::current_exception();
                break;
            }
        }
    }
    try {
        connection_->commit();
    } catch (...) {
        connection_->rollback();
        connection_.reset();  // a fresh connection for the next batch
        const auto lost = std::make_exception_ptr(StoreError("commit failed"));
        for (Job* job : batch) {
            if (!job->error) job->error = lost;
        }
        return;
    }
    commits_.fetch_add(1, std::memory_order_relaxed);
    transactions_.fetch_add(kept, std::memory_order_relaxed);
    std::int64_t largest = largest_.load();
    while (kept > largest && !largest_.compare_exchange_weak(largest, kept)) {
    }
}

}  // namespace dh::server
