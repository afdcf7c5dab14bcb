// HttpClient on libcurl's multi interface: transfers advance inside poll(); no threads of our own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "services/network_http_client.h"

namespace dh {

class CurlHttpClient : public NetworkHttpClient {
public:
    struct Options {
        std::string caFile;            // PEM file of trusted CAs; empty: the system's store
        long connectTimeoutMs = 4000;  // both below the game's own 5 s / 10 s waits
        long totalTimeoutMs = 9000;
        std::size_t maxBodyBytes = 1 << 20;  // a longer answer is a failure
    };

    // TLS peers and host names are always verified. Only http and https are spoken; redirects
    // are followed (at most 3) but never from https down to http.
    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    ~CurlHttpClient() override;  // drops every transfer still open; their handlers never run
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, Handler onAnswer) override;
    // Failures are logged with the URL path only: the query may carry the device id.
    void poll() override;
    std::size_t inFlight() const override;

    void waitForActivity(int maxMs) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace dh
