// The three settings the player never changes; see config_loader.h for where they come from.
#pragma once

#include <string>

namespace dh {

struct Config {
    // The game server, e.g. "https://deadheat.example/api" (requests add "/" and the endpoint).
    // Empty: start the embedded server and use it.
    std::string ServiceBaseUrl;
    std::string StorePageUrl = "https://deadheat.example/store";  // update button, after a rating
    std::string RewardedAdUnitId = "sandbox-rewarded";            // the desktop sandbox ad
};

}  // namespace dh
