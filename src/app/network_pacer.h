// For runs faster than wall time (offscreen, headless): while a request to the game server is
// open, each frame first waits a little for the network, so the game's own answer waits (5 s,
// 10 s of virtual time) measure the server's pace and not the CPU's. Added before the HTTP poll.
#pragma once

#include "engine/engine_system.h"
#include "services/network_http_client.h"

namespace dh {

class NetworkPacer : public EngineSystem {
public:
    static constexpr int kWaitMs = 20;  // per frame at most

    explicit NetworkPacer(NetworkHttpClient& http) : http_(http) {}

    void beginFrame() override {
        if (http_.inFlight() > 0) http_.waitForActivity(kWaitMs);
    }

private:
    NetworkHttpClient& http_;
};

}  // namespace dh
