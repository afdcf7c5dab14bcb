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
    // Texts are sent as they are, not copied: `params` must outlive this.
    explicit PostgresValues(const SqlParams& params) {
        texts_.reserve(params.size());  // never moves: values_ points into it
        values_.reserve(params.size());
        for (const SqlParam& p : params) {
            if (std::holds_alternative<std::nullptr_t>(p)) {
                values_.push_back(nullptr);
            } else if (const auto* text = std::get_if<std::string>(&p)) {
                values_.push_back(text->c_str());
            } else {
                values_.push_back(texts_.emplace_back(postgresText(p)).c_str());
            }
        }
    }
    PostgresValues(const PostgresValues&) = delete;
    PostgresValues& operator=(const PostgresValues&) = delete;
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
};

}  // namespace dh::server
