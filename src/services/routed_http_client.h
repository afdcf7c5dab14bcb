// The game's network client: plain http to an address (its own server on loopback) goes to
// PlainHttpClient, anything else (https, host names) to a second client made on first need,
// the curl one in the game. A run that only talks to its own server never loads curl, nor the
// TLS libraries curl sets up when it starts.
#pragma once

#include <functional>
#include <memory>

#include "services/plain_http_client.h"

namespace dh {

class RoutedHttpClient : public NetworkHttpClient {
public:
    using MakeClient = std::function<std::unique_ptr<NetworkHttpClient>()>;

    explicit RoutedHttpClient(MakeClient makeOther, PlainHttpClient::Options plain = {});

    // A URL neither client can take (the second could not be made) is logged and never answered.
    void get(const std::string& url, Handler onAnswer) override;
    void poll() override;
    std::size_t inFlight() const override;
    void waitForActivity(int maxMs) override;

    bool otherMade() const { return other_ != nullptr; }

private:
    PlainHttpClient plain_;
    MakeClient makeOther_;
    std::unique_ptr<NetworkHttpClient> other_;
    bool otherTried_ = false;
};

}  // namespace dh
