// Answer text of the game server: records split at "|", fields at "/", list elements at ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dh::wire {

inline constexpr char kRecordSeparator = '|';
inline constexpr char kFieldSeparator = '/';
inline constexpr char kListSeparator = ',';

// Splits at every separator and keeps empty fields: "a||b" -> {"a", "", "b"}; "" -> {""}.
// The views point into text.
std::vector<std::string_view> split(std::string_view text, char separator);

// Joins with the separator: the inverse of split.
std::string join(const std::vector<std::string>& parts, char separator);

// "1,2,3" -> {1, 2, 3}. Every element must be an int (formatInt form); the empty text is the empty list.
// Any element that does not parse makes the whole list std::nullopt.
std::optional<std::vector<int>> parseIntList(std::string_view text);
std::string formatIntList(const std::vector<int>& values);

}  // namespace dh::wire
