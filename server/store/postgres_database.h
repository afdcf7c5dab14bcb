// PostgreSQL behind the storage interface (libpqxx): a pool of connections, row locks for writers.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace dh::server {

class PostgresDatabase final : public Database {
public:
    // `schema` may be empty (the server's default search path). Connects once to fail early. Throws StoreError.
    PostgresDatabase(std::string url, std::string schema);
    ~PostgresDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    // READ COMMITTED; writers lock the rows they change (SqlSession::forUpdate). Serialisation failures,
    // deadlocks, unique-key races and a lost connection run the transaction again.
    void transact(TxMode mode, const std::function<void(SqlSession&)>& body) override;

    struct Connection;

private:
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::string url_;
    std::string schema_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace dh::server
