// An HttpClient over real sockets, whose caller may wait for them (network tests, runs faster
// than wall time); the game loop itself only polls.
#pragma once

#include "services/http_client.h"

namespace dh {

class NetworkHttpClient : public HttpClient {
public:
    // Blocks until a transfer's socket is ready or `maxMs` pass.
    virtual void waitForActivity(int maxMs) = 0;
};

}  // namespace dh
