// One open database transaction as seen by the typed store: parameterised statements in, text cells out.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dh::server {

enum class SqlDialect { Sqlite, Postgres };

// A statement parameter. Statements name them $1, $2, … in both dialects.
using SqlParam = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlParam>;

// One result row; every cell comes back as text (or null) and is read by the column's type. The cells' texts
// share one buffer: a row costs two allocations however many columns it has, and so does a copy of it.
class SqlRow {
public:
    SqlRow() = default;
    explicit SqlRow(const std::vector<std::optional<std::string>>& cells);
    void reserve(std::size_t columns, std::size_t bytes) {
        cells_.reserve(columns);
        text_.reserve(bytes);
    }
    void add(std::string_view cell) {
        cells_.push_back({static_cast<std::uint32_t>(text_.size()), static_cast<std::int32_t>(cell.size())});
        text_.append(cell);
    }
    void addNull() { cells_.push_back({static_cast<std::uint32_t>(text_.size()), -1}); }

    bool isNull(std::size_t column) const { return cells_.at(column).length < 0; }
    std::string_view text(std::size_t column) const;  // valid while the row lives
    std::int64_t integer(std::size_t column) const;   // throws StoreError on a cell that is no integer
    double real(std::size_t column) const;
    std::size_t size() const { return cells_.size(); }

private:
    struct Cell {
        std::uint32_t begin;
        std::int32_t length;  // -1: null
    };
    std::string text_;
    std::vector<Cell> cells_;
};

// The storage failed: the request gets an error status and nothing is committed.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A conflict that running the transaction again may not meet (lock timeout, serialisation failure,
// deadlock, a unique key taken by a concurrent insert). Database::transact retries on it.
struct StoreConflict : StoreError {
    using StoreError::StoreError;
};
// A row the transaction needs is locked by another process's open transaction, and the writer chose not to
// wait for it while holding locks of its own (GroupCommit then commits what it has and runs this again).
struct StoreBusy : StoreConflict {
    using StoreConflict::StoreConflict;
};

class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlDialect dialect() const = 0;
    virtual std::vector<SqlRow> query(std::string_view sql, const SqlParams& params) = 0;
    // Returns the number of rows changed.
    virtual std::int64_t execute(std::string_view sql, const SqlParams& params) = 0;
    // A statement that must change exactly `rows` rows. A store may send it without waiting for its result
    // and check it later, by the end of the transaction's outermost savepoint at the latest; its failure
    // then fails that whole savepoint.
    virtual void executeExpecting(std::string_view sql, const SqlParams& params, std::int64_t rows) {
        if (execute(sql, params) != rows) throw StoreError("a statement changed an unexpected number of rows");
    }
    // Appended to a SELECT that reads a row it will change: row lock on PostgreSQL; SQLite's write
    // transactions hold the database lock from their start and need nothing.
    std::string_view forUpdate() const { return dialect() == SqlDialect::Postgres ? " FOR UPDATE" : ""; }
};

}  // namespace dh::server
