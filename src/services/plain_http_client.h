// HttpClient for plain http:// to a numeric address (the game's own server on loopback), on
// non-blocking sockets advanced inside poll(); no threads, no name lookups, no TLS. One
// connection per request ("Connection: close"). Answers are read as strictly as they are
// written: a malformed status line or header, a length that does not add up, an answer cut
// short, past the size cap or the time-out is a failure, logged with the URL's path only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "services/network_http_client.h"

namespace dh {

class PlainHttpClient : public NetworkHttpClient {
public:
    struct Options {
        long connectTimeoutMs = 4000;  // as the curl client's
        long totalTimeoutMs = 9000;
        std::size_t maxBodyBytes = 1 << 20;  // a longer answer is a failure
        std::size_t maxHeaderBytes = 16 << 10;
    };

    // True for the URLs this client speaks: http:// with an IPv4 or bracketed IPv6 address or
    // "localhost" (127.0.0.1), no user part. Others (https, host names) need the curl client.
    static bool handles(const std::string& url);

    PlainHttpClient();
    explicit PlainHttpClient(Options options);
    ~PlainHttpClient() override;  // closes every open transfer; their handlers never run
    PlainHttpClient(const PlainHttpClient&) = delete;
    PlainHttpClient& operator=(const PlainHttpClient&) = delete;

    // A URL it does not handle is logged and never answered. Redirects are followed (at most
    // 3) to URLs it handles.
    void get(const std::string& url, Handler onAnswer) override;
    void poll() override;
    std::size_t inFlight() const override;
    void waitForActivity(int maxMs) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace dh
