// Number text of the game-server wire, both ways, in one fixed form that no C or C++ locale can change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dh::wire {

// Writing. Always "." as decimal point, no grouping, "-" only for negatives.
std::string formatInt(std::int64_t value);
// Shortest general form that reads back to the same float, with at most 7 significant digits
// (when 7 are not enough, the value rounded to 7): 3.012345f -> "3.012345", 1e10f -> "1e+10".
std::string formatFloat(float value);
// General form with at most 15 significant digits; whole numbers below 1e15 come out as plain digits
// (1734567890123.0 -> "1734567890123"), so milliseconds never carry a point or an exponent. Every
// finite value comes out as text parseDouble reads: near +-DBL_MAX it is rounded toward zero.
std::string formatDouble(double value);
std::string formatBool(bool value);  // "true" / "false"

// Reading. The whole text must be the number: empty text, spaces, a leading "+", trailing characters,
// values out of the type's range and non-finite values ("inf", "nan") all give std::nullopt.
std::optional<int> parseInt(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);
std::optional<float> parseFloat(std::string_view text);   // also accepts exponent forms ("1.5e+12")
std::optional<double> parseDouble(std::string_view text);
std::optional<bool> parseBool(std::string_view text);      // "true" / "false" in any letter case

}  // namespace dh::wire
