// The rows of a libpq result as the store's rows.
#pragma once

#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

#include "server/store/sql_session.h"

namespace dh::server {

inline std::vector<SqlRow> postgresRows(const PGresult* result) {
    std::vector<SqlRow> rows;
    const int n = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        std::vector<std::optional<std::string>> cells;
        cells.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) {
                cells.emplace_back();
            } else {
                cells.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
        }
        rows.emplace_back(std::move(cells));
    }
    return rows;
}

}  // namespace dh::server
