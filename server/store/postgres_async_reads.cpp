#include "server/store/postgres_async_reads.h"

#include <libpq-fe.h>

#include <deque>

#include "server/store/postgres_connect.h"
#include "server/store/postgres_params.h"
#include "server/store/postgres_rows.h"
#include "server/store/sql_text_map.h"

namespace dh::server {

namespace {

// Class 08 (connection exception) and 57 (operator intervention: shutdown, a terminated backend).
bool connectionEnded(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const std::string code = state ? state : "";
    return code.rfind("08", 0) == 0 || code.rfind("57", 0) == 0;
}

class PostgresAsyncReads final : public AsyncReads {
public:
    explicit PostgresAsyncReads(PGconn* conn) : conn_(conn) {}
    ~PostgresAsyncReads() override {
        lose("storage closing");
        PQfinish(conn_);
    }

    int socket() const override { return PQsocket(conn_); }
    bool waiting() const override { return !pending_.empty(); }
    bool broken() const override { return broken_; }

    void send(std::string_view sql, const SqlParams& params, Done done) override {
        if (broken_) return done({Result::Status::Lost, {}, "connection lost"});
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            std::string key(sql);
            std::string name = "r" + std::to_string(names_++);
            if (!PQsendPrepare(conn_, name.c_str(), key.c_str(), 0, nullptr)) return failNow(std::move(done));
            pending_.push_back({Kind::Prepare, {}, key});
            found = prepared_.emplace(std::move(key), std::move(name)).first;
        }
        const PostgresValues values(params);
        if (!PQsendQueryPrepared(conn_, found->second.c_str(), values.count(), values.values(), nullptr, nullptr, 0)) {
            return failNow(std::move(done));
        }
        pending_.push_back({Kind::Query, std::move(done), {}});
        unsynced_ = true;
    }

    bool flush() override {
        if (broken_) return false;
        // One sync for all the statements of this turn: one send, and the server answers them at once. A
        // statement that fails aborts the others of its group, which go again in the next (PIPELINE_ABORTED).
        if (unsynced_) {
            if (PQpipelineSync(conn_) != 1) {
                lose(PQerrorMessage(conn_));
                return false;
            }
            pending_.push_back({Kind::Sync, {}, {}});
            unsynced_ = false;
        }
        const int left = PQflush(conn_);
        if (left < 0) lose(PQerrorMessage(conn_));
        return left > 0;
    }

    void readable() override {
        if (broken_) return;
        if (!PQconsumeInput(conn_)) return lose(PQerrorMessage(conn_));
        int nulls = 0;
        while (!pending_.empty() && !broken_) {
            if (PQisBusy(conn_)) break;
            PGresult* result = PQgetResult(conn_);
            if (!result) {
                // Ends one statement's results; two in a row: nothing more is in.
                if (++nulls == 2) break;
                continue;
            }
            nulls = 0;
            Pending entry = std::move(pending_.front());
            pending_.pop_front();
            const ExecStatusType status = PQresultStatus(result);
            switch (entry.kind) {
            case Kind::Sync:
                if (status != PGRES_PIPELINE_SYNC) {
                    PQclear(result);
                    return lose("results out of step");
                }
                break;
            case Kind::Prepare:
                if (status != PGRES_COMMAND_OK) {
                    // Prepared again when next sent (its query met PIPELINE_ABORTED or the same failure).
                    prepared_.erase(entry.sql);
                }
                break;
            case Kind::Query:
                if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
                    entry.done({Result::Status::Rows, postgresRows(result), {}});
                } else if (status == PGRES_PIPELINE_ABORTED) {
                    retry_.push_back(std::move(entry.done));
                } else if (connectionEnded(result)) {
                    // The server ended the connection (shut down, or the backend terminated): the statement may
                    // not have run, and another connection may well run it.
                    retry_.push_back(std::move(entry.done));
                    lose(PQresultErrorMessage(result));
                } else {
                    entry.done({Result::Status::Failed, {}, PQresultErrorMessage(result)});
                }
                break;
            }
            PQclear(result);
        }
        if (PQstatus(conn_) != CONNECTION_OK) lose(PQerrorMessage(conn_));
        // Aborted by another statement's failure: the caller runs its request again (a Failed result would
        // answer 503 for a statement that never ran).
        auto again = std::move(retry_);
        retry_.clear();
        for (Done& done : again) done({Result::Status::Lost, {}, "statement skipped"});
    }

private:
    enum class Kind { Prepare, Query, Sync };
    struct Pending {
        Kind kind;
        Done done;
        std::string sql;  // of a Prepare
    };

    void failNow(Done done) {
        lose(PQerrorMessage(conn_));
        done({Result::Status::Lost, {}, "connection lost"});
    }

    void lose(const std::string& why) {
        if (broken_) return;
        broken_ = true;
        auto pending = std::move(pending_);
        pending_.clear();
        for (Pending& entry : pending) {
            if (entry.kind == Kind::Query) entry.done({Result::Status::Lost, {}, "connection lost: " + why});
        }
    }

    PGconn* conn_;
    std::deque<Pending> pending_;
    std::vector<Done> retry_;
    SqlTextMap<std::string> prepared_;  // sql -> statement name
    int names_ = 0;
    bool unsynced_ = false;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<AsyncReads> openPostgresAsyncReads(const std::string& url, const std::string& schema) {
    // Named, so that the operator (and a test) can tell these connections apart; a connect blocks its event
    // loop, so it gives up after 2 s (unless the URL says otherwise).
    PostgresConnectOptions options;
    options.applicationName = schema.empty() ? "deadheat-server reads" : "deadheat-server reads " + schema;
    options.connectTimeout = "2";
    options.nonblocking = true;
    return std::make_unique<PostgresAsyncReads>(openPipelinedConnection(url, schema, "reads", options));
}

}  // namespace dh::server
