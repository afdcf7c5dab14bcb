// Device identifiers: how one is made and what a valid one looks like.
#pragma once

#include <string>
#include <string_view>

namespace dh {

constexpr size_t kMaxDeviceIdLength = 64;

// 1 to kMaxDeviceIdLength characters, each a letter, digit or '-'.
bool isValidDeviceId(std::string_view id);

// A random UUID (version 4) in lower-case hex, e.g. "3f2b8c1e-5a4d-4e6f-9b1a-0c2d3e4f5a6b".
std::string newDeviceId();

}  // namespace dh
