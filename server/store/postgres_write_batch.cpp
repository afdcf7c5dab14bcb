#include "server/store/postgres_write_batch.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/store/postgres_params.h"

namespace dh::server {

namespace {

// What a failed statement means to the writer: conflicts another run may not meet, a row held by another
// process's transaction (after lock_timeout), anything else.
std::exception_ptr errorOf(const PGresult* result, PGconn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const std::string code = state ? state : "";
    if (code == "55P03") return std::make_exception_ptr(StoreBusy(message));  // lock_not_available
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
        std::vector<std::string> texts;
        std::vector<const char*> values;  // nullptr = SQL NULL
        texts.reserve(params.size());
        for (const SqlParam& p : params) {
            texts.push_back(std::holds_alternative<std::nullptr_t>(p) ? std::string() : postgresText(p));
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
        }
        int sent = 0;
        if (params.empty()) {
            sent = PQsendQueryParams(conn_, std::string(sql).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            std::string key(sql);
            auto found = prepared_.find(key);
            if (found == prepared_.end()) {
                std::string name = "w" + std::to_string(prepared_.size());
                if (!PQsendPrepare(conn_, name.c_str(), key.c_str(), 0, nullptr)) fail();
                pending_.push_back({-1, Want::Nothing});
                found = prepared_.emplace(std::move(key), std::move(name)).first;
            }
            sent = PQsendQueryPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                       nullptr, nullptr, 0);
        }
        if (!sent) fail();
        pending_.push_back({expectedRows, Want::Nothing});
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

    // Waits for every result sent so far. Throws the first failure among them, once all are read: the
    // server skips what follows a failed statement up to this point, so the connection is in step again.
    std::vector<SqlRow> sync() {
        if (PQpipelineSync(conn_) != 1 || PQflush(conn_) != 0) fail();
        std::exception_ptr error;
        std::vector<SqlRow> rows;
        while (!pending_.empty()) {
            const Pending expected = pending_.front();
            pending_.pop_front();
            PGresult* result = nextResult();
            if (!result) {
                if (!error) error = errorOf(nullptr, conn_);
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_PIPELINE_ABORTED) {
                // Skipped after an earlier failure: that failure is the one thrown.
            } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                if (!error) error = errorOf(result, conn_);
            } else if (expected.rows >= 0 && std::atoll(PQcmdTuples(result)) != expected.rows) {
                if (!error) error = std::make_exception_ptr(StoreError("a statement changed an unexpected number of rows"));
            } else if (expected.want == Want::Rows) {
                rows = rowsOf(result);
            } else if (expected.want == Want::Count) {
                changed_ = std::atoll(PQcmdTuples(result));
            }
            PQclear(result);
        }
        PGresult* mark = nextResult();
        const bool synced = mark && PQresultStatus(mark) == PGRES_PIPELINE_SYNC;
        PQclear(mark);
        if (!synced && !error) error = errorOf(nullptr, conn_);
        if (error) std::rethrow_exception(error);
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
    };

    static std::vector<SqlRow> rowsOf(const PGresult* result) {
        std::vector<SqlRow> rows;
        const int n = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            std::vector<std::optional<std::string>> cells;
            cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    cells.emplace_back();
                } else {
                    cells.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
                }
            }
            rows.emplace_back(std::move(cells));
        }
        return rows;
    }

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
    std::unordered_map<std::string, std::string> prepared_;  // sql -> statement name
};

class PipelineSession final : public SqlSession {
public:
    explicit PipelineSession(Pipeline& pipeline) : p_(pipeline) {}
    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override { return p_.query(sql, params); }
    std::int64_t execute(std::string_view sql, const SqlParams& params) override { return p_.execute(sql, params); }
    void executeExpecting(std::string_view sql, const SqlParams& params, std::int64_t rows) override {
        p_.send(sql, params, rows);  // checked when the savepoint ends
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
        pipeline_.send("BEGIN", {});  // read with the first request's locked read
    }

    void stopWaitingForLocks() override {
        if (impatient_) return;
        // From here on the batch holds row locks: a wait for another process's would risk a wait in a circle,
        // so a short one ends in StoreBusy (the batch commits and the request runs first in the next).
        pipeline_.send("SET LOCAL lock_timeout = '20ms'", {});
        impatient_ = true;
    }

    void inSavepoint(const std::function<void(SqlSession&)>& body, bool first) override {
        if (!first) stopWaitingForLocks();
        pipeline_.send("SAVEPOINT request", {});
        try {
            PipelineSession session(pipeline_);
            body(session);
            // Everything it sent is waited for before it ends, so that a failure is its own and its savepoint is
            // still there to undo; the end itself goes with the next statements.
            pipeline_.sync();
            pipeline_.send("RELEASE SAVEPOINT request", {});
        } catch (...) {
            // Whatever was sent is read first (the server skips it after a failure), then the savepoint is undone.
            pipeline_.drain();
            pipeline_.send("ROLLBACK TO SAVEPOINT request", {});
            pipeline_.send("RELEASE SAVEPOINT request", {});
            if (!pipeline_.drain()) broken_ = true;  // the batch's transaction itself failed
            throw;
        }
    }

    void commit() override {
        // A transaction that failed outside every savepoint would "commit" as a silent rollback.
        if (broken_) {
            pipeline_.drain();
            throw StoreError("the batch's transaction failed");
        }
        pipeline_.send("COMMIT", {});
        pipeline_.sync();
    }

    void rollback() noexcept override {
        pipeline_.drain();
        pipeline_.send("ROLLBACK", {});
        pipeline_.drain();
    }

private:
    PGconn* conn_;
    Pipeline pipeline_;
    bool broken_ = false;
    bool impatient_ = false;  // lock_timeout set for the rest of this batch
};

}  // namespace

std::unique_ptr<WriteBatch> openPostgresWriteBatch(const std::string& url, const std::string& schema) {
    PGconn* conn = PQconnectdb(url.c_str());
    const auto failed = [conn](const std::string& what) {
        const std::string message = what + ": " + PQerrorMessage(conn);
        PQfinish(conn);
        return StoreError("postgresql writer " + message);
    };
    if (PQstatus(conn) != CONNECTION_OK) throw failed("connect");
    if (!schema.empty()) {
        // The name is checked by the store; identifiers cannot be statement parameters.
        PGresult* set = PQexec(conn, ("SET search_path TO \"" + schema + "\"").c_str());
        const bool ok = PQresultStatus(set) == PGRES_COMMAND_OK;
        PQclear(set);
        if (!ok) throw failed("search path");
    }
    if (PQenterPipelineMode(conn) != 1) throw failed("pipeline mode");
    return std::make_unique<PostgresWriteBatch>(conn);
}

}  // namespace dh::server
