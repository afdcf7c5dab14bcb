#include "server/store/postgres_database.h"

#include <pqxx/pqxx>

#include <array>
#include <charconv>
#include <chrono>
#include <thread>
#include <unordered_map>

namespace dh::server {

namespace {

constexpr int kAttempts = 8;

bool isSchemaName(const std::string& name) {
    if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

std::string paramText(const SqlParam& p) {
    std::array<char, 32> buffer{};
    if (const auto* v = std::get_if<std::int64_t>(&p)) {
        const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *v);
        return {buffer.data(), r.ptr};
    }
    if (const auto* d = std::get_if<double>(&p)) {  // shortest text that reads back exactly
        const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *d);
        return {buffer.data(), r.ptr};
    }
    return std::get<std::string>(p);
}

}  // namespace

struct PostgresDatabase::Connection {
    std::unique_ptr<pqxx::connection> pq;
    std::unordered_map<std::string, std::string> prepared;  // sql -> statement name
};

namespace {

class PostgresSession final : public SqlSession {
public:
    PostgresSession(PostgresDatabase::Connection& connection, pqxx::work& work) : c_(connection), work_(work) {}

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
            std::string name = "s" + std::to_string(c_.prepared.size());
            c_.pq->prepare(name, key);
            found = c_.prepared.emplace(std::move(key), std::move(name)).first;
        }
        std::vector<std::string> texts;
        std::vector<const char*> values;  // nullptr = SQL NULL
        texts.reserve(params.size());
        for (const SqlParam& p : params) texts.push_back(std::holds_alternative<std::nullptr_t>(p) ? "" : paramText(p));
        for (std::size_t i = 0; i < params.size(); ++i) {
            values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
        }
        return work_.exec_prepared(found->second, pqxx::prepare::make_dynamic_params(values));
    }

    PostgresDatabase::Connection& c_;
    pqxx::work& work_;
};

}  // namespace

PostgresDatabase::PostgresDatabase(std::string url, std::string schema) : url_(std::move(url)), schema_(std::move(schema)) {
    if (!schema_.empty() && !isSchemaName(schema_)) throw StoreError("schema name must be lower-case letters, digits, _");
    release(acquire());
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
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

void PostgresDatabase::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

void PostgresDatabase::transact(TxMode mode, const std::function<void(SqlSession&)>& body) {
    (void)mode;  // READ COMMITTED for both; writers take row locks where they read what they change
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<Connection> connection = acquire();
        bool retry = false;
        std::string why;
        try {
            pqxx::work work(*connection->pq);
            PostgresSession session(*connection, work);
            body(session);
            work.commit();
            release(std::move(connection));
            return;
        } catch (const pqxx::in_doubt_error& e) {
            throw StoreError(std::string("commit in doubt: ") + e.what());
        } catch (const pqxx::broken_connection& e) {
            connection.reset();  // dropped, a fresh one next time
            retry = true;
            why = e.what();
        } catch (const pqxx::transaction_rollback& e) {  // serialisation failure, deadlock
            retry = true;
            why = e.what();
        } catch (const pqxx::unique_violation& e) {
            retry = true;
            why = e.what();
        } catch (const StoreConflict& e) {
            retry = true;
            why = e.what();
        } catch (const pqxx::sql_error& e) {
            release(std::move(connection));
            throw StoreError(e.what());
        } catch (...) {
            if (connection) release(std::move(connection));
            throw;
        }
        if (connection) release(std::move(connection));
        if (!retry || attempt == kAttempts) throw StoreConflict(why);
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 2));
    }
}

}  // namespace dh::server
