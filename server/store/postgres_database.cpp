/*
 * Runs the store's transactions on PostgreSQL, choosing a place for each. transact() prefers the
 * event loop's current replay, then the writer whose request is running; otherwise a write goes to
 * the first writer and a read to a pooled connection. On that read path PostgresSession runs the
 * statements and translated() maps library errors to store errors, whose type decides whether the
 * read runs again. Batched requests skip transact() and reach a writer chosen by key.
 */
#include "server/store/postgres_database.h"

#include "server/store/postgres_async_reads.h"
#include "server/store/postgres_params.h"
#include "server/store/postgres_write_batch.h"
#include "server/store/read_replay.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <functional>
#include <charconv>
#include <optional>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace dh::server {

namespace {

// Runs allowed for a read that keeps meeting StoreConflict; the pauses between them, 2, 4 and so
// on to 14 ms, add up to 56 ms.
constexpr int kAttempts = 8;

// The name is pasted between quotes into SQL, so no quote character may pass: `dh_2` does, `2dh`
// and `Dh` do not. PostgreSQL by default cuts identifiers beyond 63 bytes, hence the limit.
bool isSchemaName(const std::string& name) {
    if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

}  // namespace

// Prepared statements belong to one server session, so their names are kept with the connection
// and dropped with it.
struct PostgresDatabase::Connection {
    std::unique_ptr<pqxx::connection> pq;
    std::unordered_map<std::string, std::string> prepared;  // sql -> statement name
};

namespace {

class PostgresSession final : public SqlSession {
public:
    PostgresSession(PostgresDatabase::Connection& connection, pqxx::transaction_base& work)
        : c_(connection), work_(work) {}

    SqlDialect dialect() const override { return SqlDialect::Postgres; }

    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override {
        const pqxx::result result = run(sql, params);
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        for (const auto& row : result) {
            std::vector<std::optional<std::string>> cells;
            cells.reserve(row.size());
            for (const auto& field : row) {
                if (field.is_null()) {
                    // An empty optional keeps SQL NULL apart from an empty text.
                    cells.emplace_back();
                } else {
                    cells.emplace_back(std::string(field.c_str(), field.size()));
                }
            }
            rows.emplace_back(std::move(cells));
        }
        return rows;
    }

    std::int64_t execute(std::string_view sql, const SqlParams& params) override {
        return static_cast<std::int64_t>(run(sql, params).affected_rows());
    }

private:
    pqxx::result run(std::string_view sql, const SqlParams& params) {
        std::string key(sql);
        if (params.empty()) return work_.exec(key);
        auto found = c_.prepared.find(key);
        if (found == c_.prepared.end()) {
            // Entries are not erased, so the map's size gives a fresh number: s0, then s1. If
            // prepare throws, no entry is added.
            std::string name = "s" + std::to_string(c_.prepared.size());
            c_.pq->prepare(name, key);
            found = c_.prepared.emplace(std::move(key), std::move(name)).first;
        }
        std::vector<std::string> texts;
        std::vector<const char*> values;  // nullptr = SQL NULL
        texts.reserve(params.size());
        // A null gets an empty placeholder so that the indexes match. Pointers are taken in a
        // second pass, once `texts` is complete, and must stay valid until exec_prepared returns.
        for (const SqlParam& p : params) texts.push_back(std::holds_alternative<std::nullptr_t>(p) ? "" : postgresText(p));
        for (std::size_t i = 0; i < params.size(); ++i) {
            values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
        }
        return work_.exec_prepared(found->second, pqxx::prepare::make_dynamic_params(values));
    }

    PostgresDatabase::Connection& c_;
    pqxx::transaction_base& work_;
};

// Runs `run` and turns the library's errors into the store's: conflicts that another run may not meet
// become StoreConflict, a lost connection and other SQL errors StoreError.
template <class Run>
void translated(Run&& run) {
    // unique_violation derives from sql_error, so its handler comes first; otherwise a key race
    // would end as a plain StoreError. Exceptions matching no handler, such as the body's own,
    // pass through unchanged.
    try {
        run();
    } catch (const pqxx::in_doubt_error& e) {
        throw StoreError(std::string("commit in doubt: ") + e.what());
    } catch (const pqxx::broken_connection& e) {
        throw StoreError(std::string("connection lost: ") + e.what());
    } catch (const pqxx::transaction_rollback& e) {  // serialisation failure, deadlock
        throw StoreConflict(e.what());
    } catch (const pqxx::unique_violation& e) {
        throw StoreConflict(e.what());
    } catch (const pqxx::sql_error& e) {
        if (e.sqlstate() == "55P03") throw StoreBusy(e.what());  // lock_not_available
        throw StoreError(e.what());
    }
}

constexpr int kMaxBatch = 256;

}  // namespace

PostgresDatabase::PostgresDatabase(std::string url, std::string schema, int writers)
    : url_(std::move(url)), schema_(std::move(schema)) {
    if (!schema_.empty() && !isSchemaName(schema_)) throw StoreError("schema name must be lower-case letters, digits, _");
    // Also creates the schema before the writers exist: their way of connecting only sets the
    // search path. The connection then stays idle for a later read.
    release(acquire());
    for (int i = 0; i < std::max(1, writers); ++i) {
        writers_.push_back(std::make_unique<GroupCommit>([this] { return openPostgresWriteBatch(url_, schema_); }, kMaxBatch));
    }
}

// Writers go first, while the url_ and schema_ that their opening callback reads through `this`
// still exist.
PostgresDatabase::~PostgresDatabase() { writers_.clear(); }

void PostgresDatabase::inNextBatch(std::string_view key, std::function<void()> work, std::function<void(bool committed)> done) {
    // Equal keys reach the same writer: with 4 writers, a hash of 10 selects writer 2. The
    // constructor makes at least one, so the divisor is not zero.
    writers_[std::hash<std::string_view>{}(key) % writers_.size()]->inNextBatch(std::move(work), std::move(done));
}

WriterFigures PostgresDatabase::writerFigures() const {
    WriterFigures all;
    for (const auto& writer : writers_) {
        const WriterFigures f = writer->figures();
        all.queued += f.queued;
        all.commits += f.commits;
        all.transactions += f.transactions;
        // The largest batch is a maximum, not a sum: 3 and 5 give 5.
        all.largestBatch = std::max(all.largestBatch, f.largestBatch);
    }
    return all;
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::acquire() {
    if (auto idle = idle_.take()) return idle;
    auto connection = std::make_unique<Connection>();
    try {
        connection->pq = std::make_unique<pqxx::connection>(url_);
        if (!schema_.empty()) {
            // The name is checked above; identifiers cannot be statement parameters.
            try {
                pqxx::nontransaction setup(*connection->pq);
                setup.exec("CREATE SCHEMA IF NOT EXISTS \"" + schema_ + "\"");
            } catch (const pqxx::unique_violation&) {
                // Another connection created it at the same moment: it exists now.
            }
            connection->pq->set_variable("search_path", "\"" + schema_ + "\"");  // kept across reconnects
        }
    } catch (const std::exception& e) {
        throw StoreError(std::string("postgresql connect: ") + e.what());
    }
    return connection;
}

void PostgresDatabase::release(std::unique_ptr<Connection> connection) { idle_.give(std::move(connection)); }

std::unique_ptr<AsyncReads> PostgresDatabase::openAsyncReads() { return openPostgresAsyncReads(url_, schema_); }

void PostgresDatabase::transact(TxMode mode, const std::function<void(SqlSession&)>& body) {
    if (ReadReplay* replay = ReadReplay::current()) {
        // On an event loop: its statements go out without blocking it, a write where blocking is allowed. A
        // stopped run skips the rest of its transactions.
        if (replay->stopped()) return;
        if (mode == TxMode::Write) return replay->stopForWriter();
        return body(replay->session());
    }
    // Checked before the mode, so that a read inside a request uses the writer's own transaction;
    // a pooled connection could not see that request's uncommitted writes.
    for (const auto& writer : writers_) {
        if (writer->inWork()) return writer->run(body);  // inside a request the writer runs whole
    }
    if (mode == TxMode::Write) return writers_.front()->run(body);
    // Reads need no transaction of their own: READ COMMITTED gives each statement a fresh snapshot either way.
    for (int attempt = 1;; ++attempt) {
        // Outside the try: a failed connect leaves transact() at once, without another attempt.
        std::unique_ptr<Connection> connection = acquire();
        try {
            translated([&] {
                pqxx::nontransaction work(*connection->pq);
                PostgresSession session(*connection, work);
                body(session);
            });
            release(std::move(connection));
            return;
        } catch (const StoreConflict&) {
            release(std::move(connection));
            if (attempt == kAttempts) throw;
        } catch (const StoreError&) {
            // A lost connection is dropped, and the read runs once more on a fresh one.
            if (connection->pq->is_open()) release(std::move(connection));
            // SQL errors on a connection still open get this second run too. The count is shared
            // with conflicts, so a StoreError on attempt 2 is thrown even if attempt 1 met a
            // conflict.
            if (attempt >= 2) throw;
        } catch (...) {
            release(std::move(connection));
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 2));
    }
}

}  // namespace dh::server
