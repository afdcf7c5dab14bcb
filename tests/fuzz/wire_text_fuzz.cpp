// The wire's text both ways: splitting and joining, int lists, numbers, percent coding and the
// request URL. Whatever the input, every text the game or the server writes must read back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"
#include "wire/request_url.h"

using namespace dh::wire;

namespace {

template <class T>
T bytesAs(const std::uint8_t* data, std::size_t size) {
    // Starts from zero, so an input shorter than T leaves the remaining bytes zero: three bytes
    // read as a double leave five at zero.
    T value{};
    std::memcpy(&value, data, std::min(size, sizeof value));
    return value;
}

void numbersFromText(std::string_view text) {
    // Values are compared, not texts, so the input need not be in the form the formatter writes.
    // For float and double this asks just that the text reads back; numbersFromBits checks how
    // close it comes.
    if (const auto v = parseInt(text)) FUZZ_CHECK(parseInt(formatInt(*v)) == *v);
    if (const auto v = parseInt64(text)) FUZZ_CHECK(parseInt64(formatInt(*v)) == *v);
    if (const auto v = parseFloat(text)) FUZZ_CHECK(parseFloat(formatFloat(*v)).has_value());
    if (const auto v = parseDouble(text)) FUZZ_CHECK(parseDouble(formatDouble(*v)).has_value());
    if (const auto v = parseBool(text)) FUZZ_CHECK(parseBool(formatBool(*v)) == *v);
}

void numbersFromBits(const std::uint8_t* data, std::size_t size) {
    const auto d = bytesAs<double>(data, size);
    if (std::isfinite(d)) {
        const auto back = parseDouble(formatDouble(d));
        FUZZ_CHECK(back.has_value());
        // The tolerance is relative: 1000 may be off by 1e-11, while zero must come back as zero.
        FUZZ_CHECK(std::fabs(*back - d) <= 1e-14 * std::fabs(d));
    }
    const auto f = bytesAs<float>(data, size);
    if (std::isfinite(f)) {
        const std::string text = formatFloat(f);
        const auto back = parseFloat(text);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(std::fabs(*back - f) <= 1e-6f * std::fabs(f));
        // A decimal comma would clash with the comma that parts the values of a request.
        FUZZ_CHECK(text.find(',') == std::string::npos);
    }
    const auto i = bytesAs<std::int64_t>(data, size);
    FUZZ_CHECK(parseInt64(formatInt(i)) == i);
}

void lists(std::string_view text) {
    for (const char separator : {kRecordSeparator, kFieldSeparator, kListSeparator}) {
        const std::vector<std::string_view> parts = split(text, separator);
        // Even an empty text gives one part, an empty one. Empty parts have to be kept for the
        // join to match: "a//b" split at '/' is "a", "" and "b".
        FUZZ_CHECK(!parts.empty());
        FUZZ_CHECK(join(std::vector<std::string>(parts.begin(), parts.end()), separator) == text);
    }
    if (const auto list = parseIntList(text)) FUZZ_CHECK(parseIntList(formatIntList(*list)) == *list);
}

void percentCoding(std::string_view text) {
    const std::string encoded = percentEncode(text);
    FUZZ_CHECK(percentDecode(encoded) == std::string(text));
    for (const char c : encoded) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
        FUZZ_CHECK(plain);
    }
    // Here the input is taken as already encoded. Decoded values are compared because the text may
    // change: "%41" decodes to "A", which is written back as plain "A".
    if (const auto decoded = percentDecode(text)) FUZZ_CHECK(percentDecode(percentEncode(*decoded)) == *decoded);

    // The input's bytes as request values: whatever they hold, the server reads back the same values.
    std::vector<std::string> values;
    // split gives at least one part, so the request has at least one value, though it may be
    // empty.
    for (const std::string_view part : split(text, '\n')) values.emplace_back(part);
    const std::string url = requestUrl("http://h", "saveRace", values);
    const std::size_t q = url.find("?text=");
    FUZZ_CHECK(q != std::string::npos);
    // 6 is the length of "?text=". Past it, none of these characters may stand bare, or the value
    // would be cut short or split in the URL.
    FUZZ_CHECK(url.find_first_of("?&#/ ", q + 6) == std::string::npos);
    FUZZ_CHECK(requestValues(std::string_view(url).substr(q + 6)) == values);
    // The raw input as request text: it may be refused, but once accepted it holds at least one
    // value.
    if (const auto read = requestValues(text)) FUZZ_CHECK(!read->empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    numbersFromText(text);
    numbersFromBits(data, size);
    lists(text);
    percentCoding(text);
    return 0;
}
