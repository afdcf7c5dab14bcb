// A database that runs whole transactions: the one storage interface, with SQLite and PostgreSQL behind it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/store/group_commit.h"
#include "server/store/sql_session.h"

namespace dh::server {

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
    // Runs `work` on the writer inside its next batch and returns at once; `done(committed)` follows the
    // batch's commit (GroupCommit::inNextBatch). Throws StoreError when the storage is closing.
    virtual void inNextBatch(std::function<void()> work, std::function<void(bool committed)> done) = 0;
    // The writer's queue and batches, for the operator.
    virtual WriterFigures writerFigures() const = 0;
};

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"). `schema` (PostgreSQL only, may be empty) keeps
// all tables in that schema, created if missing. Applies the migrations before returning. Throws StoreError.
std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& schema = {});

}  // namespace dh::server
