#include "server/store/postgres_write_batch.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

#include "server/store/postgres_connect.h"
#include "server/store/postgres_params.h"
#include "server/store/postgres_rows.h"
#include "server/store/sql_text_map.h"

namespace dh::server {

namespace {

// What a failed statement means to the writer: conflicts another run may not meet, a row held by another
// process's transaction (after lock_timeout), anything else.
std::exception_ptr errorOf(const PGresult* result, PGconn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const std::string code = state ? state : "";
    if (code == "55P03") return std::make_exception_ptr(StoreBusy(message));  // lock_not_available
    if (code == "22012") return std::make_exception_ptr(StoreError("a statement changed an unexpected number of rows"));
    // Class 40 (serialisation failure, deadlock) and a unique key taken by a concurrent insert.
    if (code.rfind("40", 0) == 0 || code == "23505") return std::make_exception_ptr(StoreConflict(message));
    if (PQstatus(conn) != CONNECTION_OK) return std::make_exception_ptr(StoreError("connection lost: " + message));
    return std::make_exception_ptr(StoreError(message));
}

class PostgresWriteBatch;

// The statements of the batch, in the order sent, each waiting for its result. Results are read at a
// synchronisation point: a query whose rows are needed, the end of a request's savepoint, the commit.
class Pipeline {
public:
    explicit Pipeline(PGconn* conn) : conn_(conn) {}

    // Sends `sql`; `expectedRows` >= 0 checks the count of rows it changes when its result comes.
    void send(std::string_view sql, const SqlParams& params, std::int64_t expectedRows = -1) {
        const PostgresValues values(params);
        int sent = 0;
        if (params.empty()) {
            sent = PQsendQueryParams(conn_, std::string(sql).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            auto found = prepared_.find(sql);
            if (found == prepared_.end()) {
                std::string key(sql);
                std::string name = "w" + std::to_string(prepared_.size());
                if (!PQsendPrepare(conn_, name.c_str(), key.c_str(), 0, nullptr)) fail();
                pending_.push_back({-1, Want::Nothing, owner_});
                found = prepared_.emplace(std::move(key), std::move(name)).first;
            }
            sent = PQsendQueryPrepared(conn_, found->second.c_str(), values.count(), values.values(),
                                       nullptr, nullptr, 0);
        }
        if (!sent) fail();
        pending_.push_back({expectedRows, Want::Nothing, owner_});
    }

    // Sends `sql` and waits for its rows (and every result before them).
    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) {
        send(sql, params);
        pending_.back().want = Want::Rows;
        return sync();
    }

    // Sends `sql` and waits for the count of rows it changed.
    std::int64_t execute(std::string_view sql, const SqlParams& params) {
        send(sql, params);
        pending_.back().want = Want::Count;
        sync();
        return changed_;
    }

    // `sql` (a write) as a statement that fails unless it changes exactly `rows` rows; made once per statement.
    const std::string& checkedForm(std::string_view sql, std::int64_t rows) {
        auto found = checked_.find(sql);
        if (found == checked_.end()) found = checked_.emplace(std::string(sql), std::vector<Checked>{}).first;
        for (const Checked& form : found->second) {
            if (form.rows == rows) return form.sql;
        }
        found->second.push_back({rows, "WITH changed AS (" + std::string(sql) + " RETURNING 1) SELECT 1 / (COUNT(*) = " +
                                           std::to_string(rows) + ")::int FROM changed"});
        return found->second.back().sql;
    }

    // The savepoint that the statements sent from now on belong to.
    void setOwner(int owner) { owner_ = owner; }
    // The first failure since clearFailure(), and its statement's owner.
    std::exception_ptr failure() const { return failure_; }
    int failedOwner() const { return failedOwner_; }
    void clearFailure() {
        failure_ = nullptr;
        failedOwner_ = 0;
    }
    void restoreFailure(std::exception_ptr failure, int owner) {
        failure_ = std::move(failure);
        failedOwner_ = owner;
    }

    // Waits for every result sent so far. Throws the first failure among them, once all are read: the
    // server skips what follows a failed statement up to this point, so the connection is in step again.
    std::vector<SqlRow> sync() {
        if (PQpipelineSync(conn_) != 1 || PQflush(conn_) != 0) fail();
        std::exception_ptr error;
        int errorOwner = owner_;
        std::vector<SqlRow> rows;
        const auto failed = [&](std::exception_ptr e, int owner) {
            if (error) return;
            error = std::move(e);
            errorOwner = owner;
        };
        while (!pending_.empty()) {
            const Pending expected = pending_.front();
            pending_.pop_front();
            PGresult* result = nextResult();
            if (!result) {
                failed(errorOf(nullptr, conn_), expected.owner);
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_PIPELINE_ABORTED) {
                // Skipped after an earlier failure: that failure is the one thrown.
            } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                failed(errorOf(result, conn_), expected.owner);
            } else if (expected.rows >= 0 && std::atoll(PQcmdTuples(result)) != expected.rows) {
                failed(std::make_exception_ptr(StoreError("a statement changed an unexpected number of rows")), expected.owner);
            } else if (expected.want == Want::Rows) {
                rows = postgresRows(result);
            } else if (expected.want == Want::Count) {
                changed_ = std::atoll(PQcmdTuples(result));
            }
            PQclear(result);
        }
        PGresult* mark = nextResult();
        const bool synced = mark && PQresultStatus(mark) == PGRES_PIPELINE_SYNC;
        PQclear(mark);
        if (!synced) failed(errorOf(nullptr, conn_), owner_);
        if (error) {
            if (!failure_) {
                failure_ = error;
                failedOwner_ = errorOwner;
            }
            std::rethrow_exception(error);
        }
        return rows;
    }

    // Like sync(), but nothing is thrown: for the way out of a failure.
    bool drain() noexcept {
        try {
            sync();
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    enum class Want { Nothing, Rows, Count };
    struct Pending {
        std::int64_t rows;  // rows it must change; -1 = not checked
        Want want;
        int owner;          // the savepoint it belongs to
    };

    // The next statement's result. A null ends a statement's results (not after every one: an aborted
    // pipeline's are not ended so); two in a row mean the connection has nothing more.
    PGresult* nextResult() {
        if (PGresult* result = PQgetResult(conn_)) return result;
        return PQgetResult(conn_);
    }

    [[noreturn]] void fail() { std::rethrow_exception(errorOf(nullptr, conn_)); }

    PGconn* conn_;
    std::deque<Pending> pending_;
    std::int64_t changed_ = 0;  // of the last execute()
    int owner_ = 0;
    std::exception_ptr failure_;
    int failedOwner_ = 0;
    SqlTextMap<std::string> prepared_;  // sql -> statement name
    struct Checked {
        std::int64_t rows;
        std::string sql;
    };
    SqlTextMap<std::vector<Checked>> checked_;  // a write's sql -> its checked forms
};

class PipelineSession final : public SqlSession {
public:
    explicit PipelineSession(Pipeline& pipeline) : p_(pipeline) {}
    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override { return p_.query(sql, params); }
    std::int64_t execute(std::string_view sql, const SqlParams& params) override { return p_.execute(sql, params); }
    void executeExpecting(std::string_view sql, const SqlParams& params, std::int64_t rows) override {
        // Not waited for: the server itself checks the count (a division by zero when it differs), so that a
        // wrong one, like any failure, skips everything after it up to the next wait, the end of the request's
        // savepoint included, and the request can still be undone there.
        p_.send(p_.checkedForm(sql, rows), params);
    }

private:
    Pipeline& p_;
};

class PostgresWriteBatch final : public WriteBatch {
public:
    explicit PostgresWriteBatch(PGconn* conn) : conn_(conn), pipeline_(conn) {}
    ~PostgresWriteBatch() override { PQfinish(conn_); }

    void begin() override {
        broken_ = false;
        impatient_ = false;
        unchecked_ = false;
        savepoint_ = 0;
        pipeline_.setOwner(0);
        pipeline_.clearFailure();
        pipeline_.send("BEGIN", {});  // read with the first request's locked read
    }

    void stopWaitingForLocks() override {
        if (impatient_) return;
        // From here on the batch holds row locks: a wait for another process's would risk a wait in a circle,
        // so a short one ends in StoreBusy (the batch commits and the request runs first in the next).
        pipeline_.send("SET LOCAL lock_timeout = '20ms'", {});
        impatient_ = true;
    }

    // A request's writes and the end of its savepoint are not waited for: they go out with the next request's
    // locked read (or the commit), one round trip a request. Should they fail there, the request is undone
    // then, and the one that met its failure runs again (EarlierSavepointFailed).
    void inSavepoint(const std::function<void(SqlSession&)>& body, bool first) override {
        const int previous = savepoint_;
        pipeline_.setOwner(++savepoint_);
        pipeline_.clearFailure();
        if (!first) stopWaitingForLocks();
        pipeline_.send("SAVEPOINT request", {});
        try {
            PipelineSession session(pipeline_);
            body(session);
        } catch (...) {
            return failed(previous, std::current_exception());
        }
        // A failure the body took for its own answer still undoes the request.
        if (pipeline_.failure()) return failed(previous, pipeline_.failure());
        pipeline_.send("RELEASE SAVEPOINT request", {});
        unchecked_ = true;
    }

    void commit() override {
        // A transaction that failed outside every savepoint would "commit" as a silent rollback.
        if (broken_) {
            pipeline_.drain();
            throw StoreError("the batch's transaction failed");
        }
        const int last = savepoint_;
        pipeline_.setOwner(last + 1);
        pipeline_.clearFailure();
        pipeline_.send("COMMIT", {});
        try {
            pipeline_.sync();
        } catch (...) {
            if (unchecked_ && pipeline_.failedOwner() == last) {
                // The last request's writes failed: undone, and the others commit without it.
                undoLastSavepoint();
                throw EarlierSavepointFailed{pipeline_.failure()};
            }
            throw;
        }
        unchecked_ = false;
    }

    void rollback() noexcept override {
        pipeline_.drain();
        pipeline_.send("ROLLBACK", {});
        pipeline_.drain();
    }

private:
    // The savepoint now running failed with `error`: its own failure, or that of the one before it (`previous`)
    // when its unchecked writes failed first.
    [[noreturn]] void failed(int previous, std::exception_ptr error) {
        // Whatever was sent is read first (the server skips it after a failure).
        if (!pipeline_.failure()) pipeline_.drain();
        const bool earlier = unchecked_ && pipeline_.failure() && pipeline_.failedOwner() == previous;
        unchecked_ = false;
        if (earlier) {
            // Skipped with it: the end of that savepoint, the lock setting, the start of this one and all of it.
            undoLastSavepoint();
            throw EarlierSavepointFailed{pipeline_.failure()};
        }
        undoLastSavepoint();
        std::rethrow_exception(error);
    }

    // Rolls back the innermost savepoint and ends it; the lock setting sent since is gone with it.
    void undoLastSavepoint() {
        pipeline_.setOwner(savepoint_);
        pipeline_.send("ROLLBACK TO SAVEPOINT request", {});
        pipeline_.send("RELEASE SAVEPOINT request", {});
        const std::exception_ptr kept = pipeline_.failure();
        const int keptOwner = pipeline_.failedOwner();
        if (!pipeline_.drain()) broken_ = true;  // the batch's transaction itself failed
        pipeline_.clearFailure();
        if (kept) pipeline_.restoreFailure(kept, keptOwner);
        unchecked_ = false;
        impatient_ = false;
    }

    PGconn* conn_;
    Pipeline pipeline_;
    int savepoint_ = 0;       // savepoints begun in this batch
    bool unchecked_ = false;  // the last savepoint's writes and end went out and are not yet confirmed
    bool broken_ = false;
    bool impatient_ = false;  // lock_timeout set for the rest of this batch
};

}  // namespace

std::unique_ptr<WriteBatch> openPostgresWriteBatch(const std::string& url, const std::string& schema) {
    return std::make_unique<PostgresWriteBatch>(openPipelinedConnection(url, schema, "writer"));
}

}  // namespace dh::server
