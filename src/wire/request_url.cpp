/*
 * Turns a list of values into a request URL and its query text back into values. requestUrl
 * encodes each value before it puts the commas between them, so requestValues must go the other
 * way round: split first, decode after. Decoding first would turn the %2C inside a value into one
 * more separator.
 */
#include "wire/request_url.h"

#include "wire/answer_text.h"

namespace dh::wire {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Where char is signed, a byte such as 0xE9 is negative and its shifted value would index
        // outside kHex; as unsigned it gives 14 and 9, so "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // For "%4" i + 2 is 2, the size, so it is refused; "%41" just fits.
        if (i + 2 >= text.size()) return std::nullopt;  // needs two hex digits after the "%"
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own ++i steps over the "%".
        i += 2;
    }
    return out;
}

std::optional<std::vector<std::string>> requestValues(std::string_view encodedText) {
    std::vector<std::string> values;
    for (const std::string_view part : split(encodedText, kListSeparator)) {
        std::optional<std::string> value = percentDecode(part);
        if (!value) return std::nullopt;
        values.push_back(std::move(*value));
    }
    return values;
}

std::string requestUrl(std::string_view baseUrl, std::string_view endpoint, const std::vector<std::string>& values) {
    std::string url;
    url.reserve(baseUrl.size() + endpoint.size() + 16);
    url.append(baseUrl).append("/").append(endpoint);
    if (values.empty()) return url;
    url += "?text=";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) url += ',';
        url += percentEncode(values[i]);
    }
    return url;
}

}  // namespace dh::wire
