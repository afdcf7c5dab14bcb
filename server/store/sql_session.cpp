#include "server/store/sql_session.h"

#include "wire/number_text.h"

namespace dh::server {

namespace {
const std::string kEmpty;
}

const std::string& SqlRow::text(std::size_t column) const {
    const auto& cell = cells_.at(column);
    return cell ? *cell : kEmpty;
}

std::int64_t SqlRow::integer(std::size_t column) const {
    const auto& cell = cells_.at(column);
    if (!cell) return 0;
    const std::optional<std::int64_t> value = wire::parseInt64(*cell);
    if (!value) throw StoreError("stored value is not an integer");
    return *value;
}

double SqlRow::real(std::size_t column) const {
    const auto& cell = cells_.at(column);
    if (!cell) return 0;
    const std::optional<double> value = wire::parseDouble(*cell);
    if (!value) throw StoreError("stored value is not a number");
    return *value;
}

}  // namespace dh::server
