/*
 * Runs the store's transactions on SQLite, with separate ways for writes and reads. transact()
 * hands a write to the GroupCommit writer, which works through a SqliteWriteBatch; a read outside
 * the writer's work borrows a pooled connection, runs its body in a SqliteSession between BEGIN
 * and COMMIT, and starts again on a conflict. Both ways rest on Connection, which owns the handle
 * and its prepared statements, and on isConflict(), which tells failures worth repeating from
 * final ones. A connection must have left its transaction before it goes back to the pool.
 */
#include "server/store/sqlite_database.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/sql_text_map.h"

namespace dh::server {

namespace {

constexpr int kAttempts = 8;
constexpr int kBusyTimeoutMs = 10000;

// An extended code keeps its primary code in the low byte, so every kind of busy or locked counts:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY. Constraints are compared whole,
// because only a taken key may be gone on the next run; a NOT NULL failure would just repeat.
bool isConflict(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || code == SQLITE_CONSTRAINT_UNIQUE ||
           code == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// The message comes from the connection's last error, so call this before anything else runs on
// `db`.
[[noreturn]] void fail(sqlite3* db, int code, std::string_view what) {
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if (isConflict(code)) throw StoreConflict(message);
    throw StoreError(message);
}

}  // namespace

struct SqliteDatabase::Connection {
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        std::vector<int> slots;  // of the parameters $1, $2, …: their index in the statement, 0 when unused
    };
    sqlite3* db = nullptr;
    SqlTextMap<Prepared> statements;  // prepared once per connection

    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. A null `db` is fine here, as closing it does nothing.
    ~Connection() {
        for (auto& [sql, prepared] : statements) sqlite3_finalize(prepared.statement);
        sqlite3_close(db);
    }

    // For the settings acquire() makes once per connection, where keeping a prepared form would
    // gain nothing.
    void run(const char* sql) {
        char* error = nullptr;
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (code != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errstr(code);
            sqlite3_free(error);
            if (isConflict(code)) throw StoreConflict(message);
            throw StoreError(message);
        }
    }

    // A statement without parameters or rows (BEGIN, SAVEPOINT, …), prepared once: these run several times a
    // request, and sqlite3_exec would compile them every time.
    void step(std::string_view sql) {
        sqlite3_stmt* statement = prepare(sql).statement;
        const int code = sqlite3_step(statement);
        // Reset before the code is checked, so that a failed statement too is ready for its next
        // use from the table.
        sqlite3_reset(statement);
        if (code != SQLITE_DONE && code != SQLITE_ROW) fail(db, code, sql);
    }

    // The statement, with the slots of its first `parameters` parameters known.
    Prepared& prepare(std::string_view sql, std::size_t parameters = 0) {
        auto found = statements.find(sql);
        if (found == statements.end()) {
            sqlite3_stmt* statement = nullptr;
            const int code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                                &statement, nullptr);
            // Throws before anything is stored, so the table never holds a statement that did not
            // compile.
            if (code != SQLITE_OK) fail(db, code, "prepare");
            found = statements.emplace(std::string(sql), Prepared{statement, {}}).first;
        }
        Prepared& prepared = found->second;
        // SQLite numbers named parameters by first appearance, not by the digits in their names:
        // in "a = $2 AND b = $1", $2 has index 1 and $1 index 2, so slots becomes {2, 1}. Slots
        // found by an earlier call are kept and only the missing ones looked up.
        for (std::size_t i = prepared.slots.size(); i < parameters; ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            prepared.slots.push_back(sqlite3_bind_parameter_index(prepared.statement, name.c_str()));
        }
        return prepared;
    }
};

namespace {

class SqliteSession final : public SqlSession {
public:
    explicit SqliteSession(SqliteDatabase::Connection& connection) : c_(connection) {}

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }

    // Collects all rows and resets the statement before returning, so the caller can run the same
    // text again while going through the result.
    std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) override {
        sqlite3_stmt* statement = bind(sql, params);
        std::vector<SqlRow> rows;
        while (true) {
            const int code = sqlite3_step(statement);
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) finish(statement, code);
            const int columns = sqlite3_column_count(statement);
            SqlRow& row = rows.emplace_back();
            row.reserve(static_cast<std::size_t>(columns), 0);
            for (int i = 0; i < columns; ++i) addCell(row, statement, i);
        }
        done(statement);
        return rows;
    }

    // Steps past any rows the statement returns, since it has finished its work only at
    // SQLITE_DONE. The count is the connection's latest, so it is read before another statement
    // can replace it.
    std::int64_t execute(std::string_view sql, const SqlParams& params) override {
        sqlite3_stmt* statement = bind(sql, params);
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) finish(statement, code);
        done(statement);
        return sqlite3_changes64(c_.db);
    }

private:
    // Texts are bound without a copy (SQLITE_STATIC): they live until done() lets go of them.
    sqlite3_stmt* bind(std::string_view sql, const SqlParams& params) {
        const SqliteDatabase::Connection::Prepared& prepared = c_.prepare(sql, params.size());
        sqlite3_stmt* statement = prepared.statement;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = prepared.slots[i];
            if (index == 0) continue;  // not used by this statement
            int code = SQLITE_OK;
            const SqlParam& p = params[i];
            if (std::holds_alternative<std::nullptr_t>(p)) {
                code = sqlite3_bind_null(statement, index);
            } else if (const auto* v = std::get_if<std::int64_t>(&p)) {
                code = sqlite3_bind_int64(statement, index, *v);
            } else if (const auto* d = std::get_if<double>(&p)) {
                code = sqlite3_bind_double(statement, index, *d);
            } else {
                const std::string& s = std::get<std::string>(p);
                code = sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            if (code != SQLITE_OK) {
                // Drops the parameters bound so far, which would otherwise go on pointing into the
                // caller's `params` after the throw.
                sqlite3_clear_bindings(statement);
                fail(c_.db, code, "bind");
            }
        }
        return statement;
    }

    // Must run before the caller's `params` go away, as the bound texts point into them. The reset
    // comes first because bindings belong to a statement that is not running; it also ends the
    // statement's hold on the transaction.
    static void done(sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    static void addCell(SqlRow& row, sqlite3_stmt* statement, int column) {
        switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL: return row.addNull();
            case SQLITE_FLOAT: {  // exact, unlike column_text
                // to_chars writes the shortest digits that read back as the same double, at most
                // 24 characters, so the buffer cannot run out.
                std::array<char, 32> buffer{};
                const auto result =
                    std::to_chars(buffer.data(), buffer.data() + buffer.size(), sqlite3_column_double(statement, column));
                return row.add({buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())});
            }
            case SQLITE_INTEGER: {
                // The same digits column_text gives, without the text buffer SQLite grows for each such cell.
                std::array<char, 24> buffer{};
                const auto result =
                    std::to_chars(buffer.data(), buffer.data() + buffer.size(), sqlite3_column_int64(statement, column));
                return row.add({buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())});
            }
            default: {
                // The text is fetched before its length: column_text may convert the cell, and
                // column_bytes then counts the converted form.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                return row.add({text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))});
            }
        }
    }

    // Takes the extended code while the failed step is still the connection's last call, then
    // resets the statement so it can be used again after the throw.
    [[noreturn]] void finish(sqlite3_stmt* statement, int code) {
        code = sqlite3_extended_errcode(c_.db);
        done(statement);
        fail(c_.db, code, "step");
    }

    SqliteDatabase::Connection& c_;
};

}  // namespace

namespace {

// The writer's connection: one transaction per batch, a savepoint per request.
class SqliteWriteBatch final : public WriteBatch {
public:
    explicit SqliteWriteBatch(std::unique_ptr<SqliteDatabase::Connection> connection) : c_(std::move(connection)) {}

    // IMMEDIATE takes the write lock at once, waiting up to kBusyTimeoutMs for it. A plain BEGIN
    // would take it at the first write, where a batch that had already read could fail with a
    // conflict.
    void begin() override { c_->step("BEGIN IMMEDIATE"); }

    void inSavepoint(const std::function<void(SqlSession&)>& body, bool) override {
        c_->step("SAVEPOINT request");
        try {
            SqliteSession session(*c_);
            body(session);
            c_->step("RELEASE request");
        } catch (...) {
            // ROLLBACK TO undoes the request's changes but leaves the savepoint open, so the
            // RELEASE is needed to remove it; the batch's earlier requests stay. Both go through
            // sqlite3_exec with the result ignored, because step() could throw here and hide the
            // body's own exception.
            sqlite3_exec(c_->db, "ROLLBACK TO request", nullptr, nullptr, nullptr);
            sqlite3_exec(c_->db, "RELEASE request", nullptr, nullptr, nullptr);
            throw;
        }
    }

    void stopWaitingForLocks() override {}  // the batch holds the whole database from its start
    void commit() override { c_->step("COMMIT"); }
    void rollback() noexcept override { sqlite3_exec(c_->db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    std::unique_ptr<SqliteDatabase::Connection> c_;
};

constexpr int kMaxBatch = 256;

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) {
    // Allocation statistics take one process-wide lock on every allocation: many readers queue on it. Only
    // possible before SQLite's first use in the process; later calls are refused, harmlessly.
    static std::once_flag statistics;
    std::call_once(statistics, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // An error here is dropped because opening the file just below reports a folder that could not
    // be made.
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    release(acquire());  // fails here, not on the first request, when the file cannot be opened
    // Made before the writer, whose connection factory calls it.
    checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    writer_ = std::make_unique<GroupCommit>(
        [this] {
            auto connection = acquire();
            checkpointer_->watch(connection->db);
            return std::make_unique<SqliteWriteBatch>(std::move(connection));
        },
        kMaxBatch);
}

SqliteDatabase::~SqliteDatabase() {
    // The writer goes first, as the checkpointer watches its connection.
    writer_.reset();
    checkpointer_.reset();
}

std::unique_ptr<SqliteDatabase::Connection> SqliteDatabase::acquire() {
    if (auto idle = idle_.take()) return idle;
    auto connection = std::make_unique<Connection>();
    // One thread at a time uses a connection (the pool hands it out): SQLite's own lock per call is not needed.
    const int code = sqlite3_open_v2(path_.c_str(), &connection->db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite normally gives a handle even when opening fails; the message is read from it, and
    // Connection's destructor then closes it.
    if (code != SQLITE_OK) fail(connection->db, code, "open " + path_);
    // Without extended codes, step() and run() would see a taken unique key as a plain
    // SQLITE_CONSTRAINT, and isConflict() would not know it.
    sqlite3_extended_result_codes(connection->db, 1);
    // Set before the journal mode, since switching to WAL can itself meet another connection's
    // lock.
    sqlite3_busy_timeout(connection->db, kBusyTimeoutMs);
    connection->run("PRAGMA journal_mode=WAL");
    connection->run("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection, so each new one has to turn it on.
    connection->run("PRAGMA foreign_keys=ON");
    return connection;
}

void SqliteDatabase::release(std::unique_ptr<Connection> connection) { idle_.give(std::move(connection)); }

void SqliteDatabase::transact(TxMode mode, const std::function<void(SqlSession&)>& body) {
    // A read goes to the writer too while inWork() holds, instead of opening a transaction on a
    // pooled connection.
    if (mode == TxMode::Write || writer_->inWork()) return writer_->run(body);
    std::unique_ptr<Connection> connection = acquire();
    // The body may run up to kAttempts times, each in a new transaction, so whatever it keeps
    // outside the session must bear being set again. The waits grow by 2 ms, from 2 to 14, or 56
    // ms in all before the eighth attempt's conflict reaches the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            connection->step("BEGIN");
            SqliteSession session(*connection);
            body(session);
            connection->step("COMMIT");
            release(std::move(connection));
            return;
        } catch (const StoreConflict&) {
            sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (attempt == kAttempts) {
                release(std::move(connection));
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 2));  // back off, then run again
        } catch (...) {
            // Any other failure is final. The rollback comes before the release, so the next user
            // of this connection does not find a transaction open and fail at BEGIN.
            sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
            release(std::move(connection));
            throw;
        }
    }
}

}  // namespace dh::server
