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

// An INSERT of one row of values, which changes one row or fails: no SELECT, conflict clause or second row.
bool insertsOneRow(std::string_view sql) {
    const auto has = [sql](std::string_view piece) { return sql.find(piece) != std::string_view::npos; };
    return sql.rfind("INSERT INTO ", 0) == 0 && has(" VALUES (") && !has("SELECT") && !has("ON CONFLICT") &&
           !has("RETURNING") && !has("), (") && !has("),(");
}

class PostgresWriteBatch;

// The statements of the batch, in the order sent, each waiting for its result. Results are read at a
// synchronisation point: a query whose rows are needed, the end of a request's savepoint, the commit.
class Pipeline {
public:
    explicit Pipeline(PGconn* conn) : conn_(conn) {}

    // Sends `sql`; `expectedRows` >= 0 checks the count of rows it changes when its result comes. A statement
    // with parameters, or one the batch itself sends again and again (`keep`), is prepared on first use, so
    // the server parses and plans it once per connection.
    void send(std::string_view sql, const SqlParams& params, std::int64_t expectedRows = -1, bool keep = false) {
        int sent = 0;
        if (params.empty() && !keep) {
            sent = PQsendQueryParams(conn_, std::string(sql).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            auto found = prepared_.find(sql);
            if (found == prepared_.end()) {
                std::string name = "w" + std::to_string(names_++);
                found = prepared_.emplace(std::string(sql), std::move(name)).first;
                if (!PQsendPrepare(conn_, found->second.c_str(), found->first.c_str(), 0, nullptr)) {
                    prepared_.erase(found);
                    fail();
                }
                // Should it not be made (a failure before it skips it too), it is made again on next use.
                pending_.push_back({-1, Want::Nothing, owner_, &found->first});
            }
            const PostgresValues values(params);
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

    // Sends `sql` (a write) as a statement that fails unless it changes exactly `rows` rows, made once per
    // statement. An INSERT of one row of values needs no such form: it adds that row or fails by itself.
    void sendExpecting(std::string_view sql, const SqlParams& params, std::int64_t rows) {
        auto found = checked_.find(sql);
        if (found == checked_.end()) found = checked_.emplace(std::string(sql), std::vector<Checked>{}).first;
        const Checked* form = nullptr;
        for (const Checked& known : found->second) {
            if (known.rows == rows) form = &known;
        }
        if (!form) {
            if (rows == 1 && insertsOneRow(sql)) {
                found->second.push_back({rows, std::string(sql), false});
            } else {
                found->second.push_back({rows, "WITH changed AS (" + std::string(sql) + " RETURNING 1) SELECT 1 / (COUNT(*) = " +
                                                   std::to_string(rows) + ")::int FROM changed", true});
            }
            form = &found->second.back();
        }
        send(form->sql, params, form->byServer ? -1 : rows);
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
                if (expected.prepares) forget(*expected.prepares);
                failed(errorOf(nullptr, conn_), expected.owner);
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (expected.prepares && status != PGRES_COMMAND_OK) forget(*expected.prepares);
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
        int owner;                                // the savepoint it belongs to
        const std::string* prepares = nullptr;    // a statement being prepared: its text, the key in prepared_
    };

    // The next statement's result. A null ends a statement's results (not after every one: an aborted
    // pipeline's are not ended so); two in a row mean the connection has nothing more.
    PGresult* nextResult() {
        if (PGresult* result = PQgetResult(conn_)) return result;
        return PQgetResult(conn_);
    }

    // A statement whose preparation did not take: made again on its next use.
    void forget(const std::string& sql) {
        const std::string key = sql;  // `sql` is the key erased
        prepared_.erase(key);
    }

    [[noreturn]] void fail() { std::rethrow_exception(errorOf(nullptr, conn_)); }

    PGconn* conn_;
    std::deque<Pending> pending_;
    std::int64_t changed_ = 0;  // of the last execute()
    int owner_ = 0;
    std::exception_ptr failure_;
    int failedOwner_ = 0;
    SqlTextMap<std::string> prepared_;  // sql -> statement name
    std::int64_t names_ = 0;            // statement names given out (one may be made again under a new name)
    struct Checked {
        std::int64_t rows;
        std::string sql;
        bool byServer;  // the count is checked by the statement itself, else here when its result comes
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
        p_.sendExpecting(sql, params, rows);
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
        standing_ = 0;
        bare_ = 0;
        pipeline_.setOwner(0);
        pipeline_.clearFailure();
        pipeline_.send("BEGIN", {}, -1, true);  // read with the first request's locked read
    }

    void stopWaitingForLocks() override {
        if (impatient_) return;
        // From here on the batch holds row locks: a wait for another process's would risk a wait in a circle,
        // so a short one ends in StoreBusy (the batch commits and the request runs first in the next).
        pipeline_.send("SET LOCAL lock_timeout = '20ms'", {}, -1, true);
        impatient_ = true;
    }

    // A request's writes and the end of its savepoint are not waited for: they go out with the next request's
    // locked read (or the commit), one round trip a request. Should they fail there, the request is undone
    // then, and the one that met its failure runs again (EarlierSavepointFailed).
    // While nothing of the batch stands, a request needs no savepoint (two statements and a subtransaction
    // fewer): should it fail, the whole transaction is rolled back and begun again, which undoes it alone.
    void inSavepoint(const std::function<void(SqlSession&)>& body, bool first) override {
        const int previous = savepoint_;
        pipeline_.setOwner(++savepoint_);
        pipeline_.clearFailure();
        if (!first) stopWaitingForLocks();
        const bool bare = standing_ == 0;
        if (bare) {
            bare_ = savepoint_;
        } else {
            pipeline_.send("SAVEPOINT request", {}, -1, true);
        }
        try {
            PipelineSession session(pipeline_);
            body(session);
        } catch (...) {
            return failed(previous, std::current_exception());
        }
        // A failure the body took for its own answer still undoes the request.
        if (pipeline_.failure()) return failed(previous, pipeline_.failure());
        if (!bare) pipeline_.send("RELEASE SAVEPOINT request", {}, -1, true);
        unchecked_ = true;
        ++standing_;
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
        pipeline_.send("COMMIT", {}, -1, true);
        try {
            pipeline_.sync();
        } catch (...) {
            if (unchecked_ && pipeline_.failedOwner() == last) {
                // The last request's writes failed: undone, and the others commit without it.
                undo(last, true);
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
            undo(previous, true);
            throw EarlierSavepointFailed{pipeline_.failure()};
        }
        undo(savepoint_, false);
        std::rethrow_exception(error);
    }

    // Undoes request `owner`, the innermost one begun: rolls back its savepoint and ends it, or, for the one
    // without a savepoint, the whole transaction, and begins it again. The lock setting sent since is gone.
    // `stood`: its writes had all gone out (it was counted among those standing).
    void undo(int owner, bool stood) {
        pipeline_.setOwner(savepoint_);
        if (owner == bare_) {
            pipeline_.send("ROLLBACK", {}, -1, true);
            pipeline_.send("BEGIN", {}, -1, true);
            bare_ = 0;
            standing_ = 0;
        } else {
            pipeline_.send("ROLLBACK TO SAVEPOINT request", {}, -1, true);
            pipeline_.send("RELEASE SAVEPOINT request", {}, -1, true);
            if (stood) --standing_;
        }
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
    int savepoint_ = 0;       // requests begun in this batch, each in a savepoint unless it is bare_
    int standing_ = 0;        // requests whose writes stand in the transaction (the unchecked one included)
    int bare_ = 0;            // the request run without a savepoint (0: none)
    bool unchecked_ = false;  // the last savepoint's writes and end went out and are not yet confirmed
    bool broken_ = false;
    bool impatient_ = false;  // lock_timeout set for the rest of this batch
};

}  // namespace

std::unique_ptr<WriteBatch> openPostgresWriteBatch(const std::string& url, const std::string& schema) {
    return std::make_unique<PostgresWriteBatch>(openPipelinedConnection(url, schema, "writer"));
}

}  // namespace dh::server
