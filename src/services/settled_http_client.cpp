#include "services/settled_http_client.h"

namespace dh {

void SettledHttpClient::get(const std::string& url, Handler onAnswer) {
    network_->get(url, [this, onAnswer = std::move(onAnswer)](const std::string& body) {
        answered_.emplace_back(onAnswer, body);
    });
}

void SettledHttpClient::poll() {
    // A failed transfer leaves inFlight too, with no answer: the game's own wait covers it.
    while (network_->inFlight() > 0) {
        network_->waitForActivity(20);
        network_->poll();
    }
    std::vector<std::pair<Handler, std::string>> now;
    now.swap(answered_);
    for (auto& [handler, body] : now) handler(body);
}

}  // namespace dh
