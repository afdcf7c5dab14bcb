// SQLite behind the storage interface: one file in WAL mode, a pool of connections, one writer at a time.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace dh::server {

class SqliteDatabase final : public Database {
public:
    // Opens (creating if missing) the file and its folder. Throws StoreError.
    explicit SqliteDatabase(std::string path);
    ~SqliteDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    // Write transactions start with BEGIN IMMEDIATE, so they take the write lock before reading; with
    // synchronous=FULL a commit is on disk before transact returns.
    void transact(TxMode mode, const std::function<void(SqlSession&)>& body) override;

    struct Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string path_;
    std::mutex mutex_;
    // Writers of this process queue here rather than in SQLite's busy handler, which sleeps and retries and
    // lets a waiting writer miss the lock again and again under load (seconds of tail latency).
    std::mutex writerMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace dh::server
