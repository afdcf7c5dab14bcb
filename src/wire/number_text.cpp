#include "wire/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dh::wire {
namespace {

// Large enough for any float/double in general form (sign, 17 digits, point, exponent).
using Buffer = std::array<char, 64>;

constexpr double kLargest15Digits = 1.79769313486231e308;  // just below DBL_MAX

template <class T>
std::string toText(T value) {
    Buffer buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

template <class T>
std::string toGeneral(T value, int precision) {
    Buffer buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, precision);
    return {buffer.data(), result.ptr};
}

template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> parseReal(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

std::string formatInt(std::int64_t value) { return toText(value); }

std::string formatFloat(float value) {
    if (!std::isfinite(value)) return toText(value);
    // Fewest significant digits (at most 7) that read back to the same float, in scientific form "d.ddde+XX".
    std::string scientific;
    for (int digits = 1; digits <= 7; ++digits) {
        Buffer buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::scientific, digits - 1);
        scientific.assign(buffer.data(), result.ptr);
        if (parseReal<float>(scientific) == value) break;
    }
    // Then laid out like the 7-digit general form: plain digits unless the exponent is below -4 or above 6,
    // without trailing zeros (the 7-digit fallback can end in them).
    const std::size_t e = scientific.find('e');
    std::string_view exponentText = std::string_view(scientific).substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    const int exponent = parseWhole<int>(exponentText).value_or(0);
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 7) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out += scientific.substr(e);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole).append(".").append(digits, whole);
        }
    }
    return out;
}

std::string formatDouble(double value) {
    std::string text = toGeneral(value, 15);
    // Next to the end of the range 15 digits round past it (-DBL_MAX -> "-1.79769313486232e+308", which no
    // reader accepts): such a value is written as the largest 15-digit number inside the range.
    if (std::isfinite(value) && !parseReal<double>(text)) text = toGeneral(std::copysign(kLargest15Digits, value), 15);
    return text;
}

std::string formatBool(bool value) { return value ? "true" : "false"; }

std::optional<int> parseInt(std::string_view text) { return parseWhole<int>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parseWhole<std::int64_t>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseReal<float>(text); }
std::optional<double> parseDouble(std::string_view text) { return parseReal<double>(text); }

std::optional<bool> parseBool(std::string_view text) {
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace dh::wire
