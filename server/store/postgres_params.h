// Statement parameters as PostgreSQL's text format reads them.
#pragma once

#include <array>
#include <charconv>
#include <string>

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

}  // namespace dh::server
