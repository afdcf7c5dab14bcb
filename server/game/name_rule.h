// The player-name rule: 3 to 12 characters, each an ASCII letter or digit.
#pragma once

#include <string_view>

namespace dh::server {

bool isValidName(std::string_view name);

}  // namespace dh::server
