// The only URLs the game hands to a browser: http or https, with no spaces or control characters.
#pragma once

#include <string_view>

namespace dh {

// "http://" or "https://" (any letter case) followed by at least one character, all of them
// printable ASCII without spaces.
bool isWebUrl(std::string_view url);

}  // namespace dh
