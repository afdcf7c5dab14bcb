/*
 * Packs a row's cells into one text buffer and reads them back by column, turning text into
 * numbers only when asked.
 */
#include "server/store/sql_session.h"

#include "wire/number_text.h"

namespace dh::server {

SqlRow::SqlRow(const std::vector<std::optional<std::string>>& cells) {
    for (const auto& cell : cells) {
        if (cell) {
            add(*cell);
        } else {
            addNull();
        }
    }
}

// A null gives an empty view, just as an empty text does, so only isNull() tells them apart. A
// column past the end throws std::out_of_range from at(), not StoreError.
std::string_view SqlRow::text(std::size_t column) const {
    const Cell cell = cells_.at(column);
    if (cell.length < 0) return {};
    return std::string_view(text_).substr(cell.begin, static_cast<std::size_t>(cell.length));
}

std::int64_t SqlRow::integer(std::size_t column) const {
    if (isNull(column)) return 0;
    const std::optional<std::int64_t> value = wire::parseInt64(text(column));
    if (!value) throw StoreError("stored value is not an integer");
    return *value;
}

double SqlRow::real(std::size_t column) const {
    if (isNull(column)) return 0;
    const std::optional<double> value = wire::parseDouble(text(column));
    if (!value) throw StoreError("stored value is not a number");
    return *value;
}

}  // namespace dh::server
