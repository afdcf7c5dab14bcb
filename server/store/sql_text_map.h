// Per-connection tables of prepared statements, keyed by the statement's text and looked up by a view of it:
// a statement run does not copy its text (some are hundreds of characters) to find its prepared form.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dh::server {

struct SqlTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using SqlTextMap = std::unordered_map<std::string, Value, SqlTextHash, std::equal_to<>>;

}  // namespace dh::server
