// An HTTP client for runs that must repeat exactly (development races, benchmarks): every answer
// is handed over at the first poll after its request, whatever the network took. A poll waits
// until every transfer open then is done, and only then runs their handlers (requests those
// handlers send wait for the next poll), so the same inputs see each answer at the same frame.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "services/network_http_client.h"
#include "services/plain_http_client.h"

namespace dh {

class SettledHttpClient : public HttpClient {
public:
    explicit SettledHttpClient(std::unique_ptr<NetworkHttpClient> network) : network_(std::move(network)) {}
    // Plain http only: a server on loopback.
    SettledHttpClient() : SettledHttpClient(std::make_unique<PlainHttpClient>()) {}

    void get(const std::string& url, Handler onAnswer) override;
    void poll() override;  // blocks while transfers are open
    std::size_t inFlight() const override { return network_->inFlight() + answered_.size(); }

private:
    std::unique_ptr<NetworkHttpClient> network_;
    std::vector<std::pair<Handler, std::string>> answered_;
};

}  // namespace dh
