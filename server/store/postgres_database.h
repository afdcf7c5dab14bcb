// PostgreSQL behind the storage interface (libpqxx): a pool of reading connections for threads that may block,
// one more for each event loop (reads answered without a thread, openAsyncReads), writers (GroupCommit) that
// each commit many requests' transactions at once on a connection of their own, row locks so that the writers
// and several server processes share one database.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/database.h"
#include "server/store/group_commit.h"
#include "server/store/idle_connections.h"

namespace dh::server {

class PostgresDatabase final : public Database {
public:
    // `schema` may be empty (the server's default search path); `writers`: GroupCommit writers, each with a
    // connection (a player's requests all go to one, so they keep their order). Connects once to fail early.
    // Throws StoreError.
    PostgresDatabase(std::string url, std::string schema, int writers);
    ~PostgresDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    // READ COMMITTED; writers lock the rows they change (SqlSession::forUpdate), which keeps other
    // processes' writers off them. Serialisation failures, deadlocks, unique-key races and a lost connection
    // run the transaction again.
    void transact(TxMode mode, const std::function<void(SqlSession&)>& body) override;
    void inNextBatch(std::string_view key, std::function<void()> work, std::function<void(bool committed)> done) override;
    WriterFigures writerFigures() const override;
    std::unique_ptr<AsyncReads> openAsyncReads() override;

    struct Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string url_;
    std::string schema_;
    IdleConnections<Connection> idle_;
    std::vector<std::unique_ptr<GroupCommit>> writers_;
};

}  // namespace dh::server
