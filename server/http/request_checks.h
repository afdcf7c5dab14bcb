// Checks on request values shared by the endpoints, and the status each kind of refusal gets.
#pragma once

#include <string>
#include <string_view>

#include "server/game/outcome.h"
#include "server/http/game_endpoints.h"

namespace dh::server {

// A device id as the game sends it: 1 to 100 letters, digits, "-", "_", "." or ":".
bool isDeviceId(std::string_view text);
// The profile's mode marker.
bool isModeWord(std::string_view text);

Reply malformed(std::string why);  // 400
Reply deny(const Denied& denied);  // 400, 404, 409 or 403 by kind

}  // namespace dh::server
