/*
 * Cuts answer text into pieces or ints and builds such text again. split and parseIntList walk the
 * text alike: find the next separator, take what lies before it, move start past it, and take the
 * rest once find returns npos. An empty int list survives the trip through "", but join turns both
 * {} and {""} into "".
 */
#include "wire/answer_text.h"

#include <algorithm>

#include "wire/number_text.h"

namespace dh::wire {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    parts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // After a trailing separator start equals text.size(), which substr still accepts, so "a|"
        // ends with an empty piece.
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, char separator) {
    // The guard keeps an empty list from wrapping 0 - 1 to a huge size_t.
    std::size_t size = parts.empty() ? 0 : parts.size() - 1;
    for (const std::string& part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// The server reads and writes these lists for every record it answers: no list of pieces on the way.
std::optional<std::vector<int>> parseIntList(std::string_view text) {
    std::vector<int> values;
    // An empty piece fails parseInt, so without this exit "" would be std::nullopt.
    if (text.empty()) return values;
    values.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), kListSeparator)) + 1);
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(kListSeparator, start);
        const std::optional<int> value = parseInt(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (at == std::string_view::npos) return values;
        start = at + 1;
    }
}

std::string formatIntList(const std::vector<int>& values) {
    std::string out;
    out.reserve(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += kListSeparator;
        out += formatInt(values[i]);
    }
    return out;
}

}  // namespace dh::wire
