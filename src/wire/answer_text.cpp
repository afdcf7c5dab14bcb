#include "wire/answer_text.h"

#include "wire/number_text.h"

namespace dh::wire {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::optional<std::vector<int>> parseIntList(std::string_view text) {
    std::vector<int> values;
    if (text.empty()) return values;
    for (const std::string_view part : split(text, kListSeparator)) {
        const std::optional<int> value = parseInt(part);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::string formatIntList(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += kListSeparator;
        out += formatInt(values[i]);
    }
    return out;
}

}  // namespace dh::wire
