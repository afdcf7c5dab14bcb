// The only URLs the game hands to a browser: http or https, with no spaces or control characters.
#pragma once

#include <string>
#include <string_view>

namespace dh {

// "http://" or "https://" (any letter case) followed by at least one character, all of them
// printable ASCII without spaces.
bool isWebUrl(std::string_view url);

// The path of `url` without scheme, host, query or fragment, for log lines (a query may carry
// the device id). "(unparsable URL)" without a scheme.
std::string urlPathForLog(std::string_view url);

}  // namespace dh
