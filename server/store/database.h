// A database that runs whole transactions: the one storage interface, with SQLite and PostgreSQL behind it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/group_commit.h"
#include "server/store/sql_session.h"

namespace dh::server {

// Reads sent without waiting for their answers, for one event loop that watches `socket()`: the store's
// connection of that loop. Every call comes from that loop's thread.
class AsyncReads {
public:
    struct Result {
        enum class Status {
            Rows,    // the statement ran: `rows`
            Failed,  // the statement failed: `message` (another run would fail the same way)
            Lost,    // the connection failed: the statement may or may not have run
        } status = Status::Rows;
        std::vector<SqlRow> rows;
        std::string message;
    };
    using Done = std::function<void(Result)>;

    virtual ~AsyncReads() = default;
    virtual int socket() const = 0;
    // Queues `sql` (a read); `done` is called from readable() or, once the connection fails, from whichever
    // call finds it failed. Nothing leaves before flush().
    virtual void send(std::string_view sql, const SqlParams& params, Done done) = 0;
    // Sends what was queued. True when something waits in the send buffer for the socket to take it.
    virtual bool flush() = 0;
    // Takes what the socket holds and calls `done` of every statement whose result is complete.
    virtual void readable() = 0;
    virtual bool waiting() const = 0;  // statements sent, results not all in
    virtual bool broken() const = 0;   // the connection failed: every `done` has been called (Lost)
};

enum class TxMode {
    Read,   // reads only
    Write,  // reads and writes; serialised with other writers of the same rows
};

class Database {
public:
    virtual ~Database() = default;
    virtual SqlDialect dialect() const = 0;
    // Runs `body` inside one transaction and commits it; commits are durable when this returns. On
    // StoreConflict the transaction is rolled back and `body` runs again (a few times), so `body` must have
    // no effect outside the session but what it returns through its captures, set afresh on each run.
    // Any other exception rolls back and propagates.
    // Write transactions are committed in groups (GroupCommit): `body` then runs on the writer's thread.
    // Called from inside work of inNextBatch, every transaction (reads too) runs in that work's batch.
    virtual void transact(TxMode mode, const std::function<void(SqlSession&)>& body) = 0;
    // Runs `work` on a writer inside its next batch and returns at once; `done(committed)` follows the
    // batch's commit (GroupCommit::inNextBatch). `key` (the player's device id, or empty) picks the writer where
    // there are several, so that one player's requests queue in one. Throws StoreError when the storage is closing.
    virtual void inNextBatch(std::string_view key, std::function<void()> work,
                             std::function<void(bool committed)> done) = 0;
    // The writer's queue and batches, for the operator.
    virtual WriterFigures writerFigures() const = 0;
    // A connection of its own for one event loop's reads, or nullptr when the store's reads never wait on the
    // network (SQLite) and may simply block. Connects before returning; throws StoreError when it cannot.
    virtual std::unique_ptr<AsyncReads> openAsyncReads() { return nullptr; }
};

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"). `schema` (PostgreSQL only, may be empty) keeps
// all tables in that schema, created if missing. Applies the migrations before returning. Throws StoreError.
// `writers` (PostgreSQL only; 0: four): writers of this process, a player's requests all to one (SQLite has one).
std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& schema = {}, int writers = 0);

}  // namespace dh::server
