// The rows of a libpq result as the store's rows.
#pragma once

#include <libpq-fe.h>

#include <string_view>
#include <vector>

#include "server/store/sql_session.h"

namespace dh::server {

// Turns a libpq result into store rows, passing over each row twice: first to sum the cell lengths
// for a single reserve, then to add the cells in column order. NULL is tested explicitly because
// libpq reports it as an empty value of length 0, just like empty text.
inline std::vector<SqlRow> postgresRows(const PGresult* result) {
    std::vector<SqlRow> rows;
    const int n = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::size_t bytes = 0;
        for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(PQgetlength(result, r, c));
        SqlRow& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns), bytes);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) {
                row.addNull();
            } else {
                row.add({PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))});
            }
        }
    }
    return rows;
}

}  // namespace dh::server
