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
    virtual void transact(TxMode mode, const std::function<void(SqlSession&)>& body) = 0;
    // The writer's queue and batches, for the operator.
    virtual WriterFigures writerFigures() const = 0;
};

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"). `schema` (PostgreSQL only, may be empty) keeps
// all tables in that schema, created if missing. Applies the migrations before returning. Throws StoreError.
std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& schema = {});

}  // namespace dh::server
