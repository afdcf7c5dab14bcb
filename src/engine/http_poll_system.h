// Polls an HttpClient once per frame, before component updates, so answers arrive on the main
// thread between frames and every handler sees a whole frame's state.
#pragma once

#include "engine/engine_system.h"
#include "services/http_client.h"

namespace dh {

class HttpPollSystem : public EngineSystem {
public:
    explicit HttpPollSystem(HttpClient& client) : client_(client) {}
    void beginFrame() override { client_.poll(); }
    HttpClient& client() { return client_; }

private:
    HttpClient& client_;
};

}  // namespace dh
