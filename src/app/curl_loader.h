// The game's network client: plain http to an address spoken by the program itself, the curl
// client (libdeadheat_curl.so, loaded on first need) for https and host names.
#pragma once

#include <memory>

#include "services/network_http_client.h"

namespace dh {

std::unique_ptr<NetworkHttpClient> makeGameHttpClient();

}  // namespace dh
