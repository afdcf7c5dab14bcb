/*
 * Builds one line of text for a request, stamped with the time at which the line is made. The
 * device id is picked out of the raw parameter by position, decoded and replaced by a short hash,
 * while endpoint and reason pass through a character filter. The caller gets the string and does
 * the writing.
 */
#include "server/http/access_log.h"

#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <chrono>
#include <ctime>

#include "wire/answer_text.h"
#include "wire/number_text.h"
#include "wire/request_url.h"

namespace dh::server {

std::string shortHash(std::string_view deviceId) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(deviceId.data(), deviceId.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Four bytes of the digest give the eight digits, high half first: 0x1A becomes "1a".
    for (int i = 0; i < 4; ++i) {
        text += kHex[digest[static_cast<std::size_t>(i)] >> 4];
        text += kHex[digest[static_cast<std::size_t>(i)] & 0xF];
    }
    return text;
}

namespace {

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    std::string out(text.data(), n);
    out += '.';
    // The milliseconds are padded by hand, as strftime has no field for them: 7 becomes 007.
    out += static_cast<char>('0' + millis / 100);
    out += static_cast<char>('0' + millis / 10 % 10);
    out += static_cast<char>('0' + millis % 10);
    out += 'Z';
    return out;
}

// Request paths are outside input: no control character or line break of theirs reaches the log.
std::string printable(std::string_view text, bool spaces) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x7E || byte < 0x20 || (byte == 0x20 && !spaces)) c = '?';
    }
    return out;
}

}  // namespace

std::string accessLogLine(const AccessLogEntry& e) {
    std::string line = utcNow();
    line.append(" ").append(e.remoteAddress).append(" ").append(printable(e.endpoint, false)).append(" ");
    line += wire::formatInt(e.status);
    line.append(" ").append(wire::formatInt(static_cast<std::int64_t>(e.answerBytes))).append("B ");
    line += wire::formatDouble(std::round(e.milliseconds * 10) / 10);
    line += "ms";
    if (e.deviceIdPosition >= 0) {
        // Splitting comes before decoding, so an encoded comma inside a value does not shift the
        // positions.
        const auto values = wire::split(e.rawText, ',');
        if (static_cast<std::size_t>(e.deviceIdPosition) < values.size()) {
            const std::string_view id = values[static_cast<std::size_t>(e.deviceIdPosition)];
            // An id that cannot be decoded is hashed as it was sent.
            line += " user=" + shortHash(wire::percentDecode(id).value_or(std::string(id)));
        }
    }
    if (!e.reason.empty()) line.append(" why=").append(printable(e.reason, true));
    return line;
}

}  // namespace dh::server
