// SQLite behind the storage interface: one file in WAL mode, a pool of reading connections and one writer
// that commits many requests' transactions at once (GroupCommit).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/database.h"
#include "server/store/group_commit.h"
#include "server/store/idle_connections.h"
#include "server/store/wal_checkpointer.h"

namespace dh::server {

class SqliteDatabase final : public Database {
public:
    // Opens (creating if missing) the file and its folder. Throws StoreError.
    explicit SqliteDatabase(std::string path);
    ~SqliteDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    // Reads run on a pooled connection of their own. Writes queue for the one writer, whose batch starts with
    // BEGIN IMMEDIATE (the write lock before any read); with synchronous=FULL the shared commit is on disk
    // before transact returns.
    void transact(TxMode mode, const std::function<void(SqlSession&)>& body) override;
    void inNextBatch(std::string_view, std::function<void()> work, std::function<void(bool committed)> done) override {
        writer_->inNextBatch(std::move(work), std::move(done));
    }
    WriterFigures writerFigures() const override { return writer_->figures(); }

    struct Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    IdleConnections<Connection> idle_;
    std::unique_ptr<WalCheckpointer> checkpointer_;  // before the writer, whose connection it watches
    // Writers of this process queue in the writer rather than in SQLite's busy handler, which sleeps and
    // retries and lets a waiting writer miss the lock again and again under load (seconds of tail latency).
    std::unique_ptr<GroupCommit> writer_;
};

}  // namespace dh::server
