// Statement parameters as PostgreSQL's text format reads them.
#pragma once

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "server/store/sql_session.h"

namespace dh::server {

// Not for a null parameter (that is sent as no value at all).
inline std::string postgresText(const SqlParam& p) {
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

// Parameters as libpq takes them: one text per value, a null pointer for SQL NULL.
class PostgresValues {
public:
    explicit PostgresValues(const SqlParams& params) {
        texts_.reserve(params.size());
        for (const SqlParam& p : params) texts_.push_back(std::holds_alternative<std::nullptr_t>(p) ? std::string() : postgresText(p));
        for (std::size_t i = 0; i < params.size(); ++i) {
            values_.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts_[i].c_str());
        }
    }
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
};

}  // namespace dh::server
