// Access log lines: one per request, with a short hash in place of the device id.
#pragma once

#include <string>
#include <string_view>

namespace dh::server {

// First 8 hex digits of the SHA-256 of the id: enough to follow one player through a log, not to recover it.
std::string shortHash(std::string_view deviceId);

struct AccessLogEntry {
    std::string_view remoteAddress;
    std::string_view endpoint;   // the path without "/"
    std::string_view rawText;    // the still-encoded text parameter
    int deviceIdPosition = -1;   // which of its values is a device id, hashed in the line; -1 none
    int status = 0;
    std::size_t answerBytes = 0;
    double milliseconds = 0;
    std::string_view reason;     // refusal reason for an error status, empty otherwise
};

// "2025-01-06T10:00:00.123Z 127.0.0.1 saveRace 200 17B 1.2ms user=1a2b3c4d"; nothing else of the
// values is written (+ " why=…" on errors).
std::string accessLogLine(const AccessLogEntry& entry);

}  // namespace dh::server
