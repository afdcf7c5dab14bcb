/*
 * Checks device identifiers and makes new ones from 16 random bytes.
 */
#include "services/device_id.h"

#include <array>
#include <cctype>
#include <random>

namespace dh {

bool isValidDeviceId(std::string_view id) {
    if (id.empty() || id.size() > kMaxDeviceIdLength) return false;
    // isalnum is undefined for negative values, hence the cast to unsigned char.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

std::string newDeviceId() {
    std::random_device source;
    std::array<unsigned char, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        unsigned int word = source();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // The low four bits stay random: 0xa7 becomes 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all,
        // within kMaxDeviceIdLength.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0f];
    }
    return id;
}

}  // namespace dh
