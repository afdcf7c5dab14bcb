/*
 * Sends each request to one of two clients, chosen by whether the plain one can parse the URL, and
 * drives both as if they were one. The second client stays null until a URL first needs it.
 */
#include "services/routed_http_client.h"

#include <utility>

#include "services/log.h"
#include "services/web_url.h"

namespace dh {

RoutedHttpClient::RoutedHttpClient(MakeClient makeOther, PlainHttpClient::Options plain)
    : plain_(plain), makeOther_(std::move(makeOther)) {}

void RoutedHttpClient::get(const std::string& url, Handler onAnswer) {
    if (PlainHttpClient::handles(url)) {
        plain_.get(url, std::move(onAnswer));
        return;
    }
    if (!otherTried_) {
        // Set before the factory runs, so a factory that yields nothing is not asked again by
        // later requests.
        otherTried_ = true;
        if (makeOther_) other_ = makeOther_();
    }
    if (!other_) {
        log::error("http: GET " + urlPathForLog(url) + " not sent: no client for this URL");
        return;
    }
    other_->get(url, std::move(onAnswer));
}

void RoutedHttpClient::poll() {
    plain_.poll();
    if (other_) other_->poll();
}

std::size_t RoutedHttpClient::inFlight() const { return plain_.inFlight() + (other_ ? other_->inFlight() : 0); }

void RoutedHttpClient::waitForActivity(int maxMs) {
    // Each waits on its own sockets; with both busy they share the wait.
    const bool plainBusy = plain_.inFlight() > 0;
    const bool otherBusy = other_ && other_->inFlight() > 0;
    if (plainBusy && otherBusy) {
        // The halves add up to the full wait even for odd values: 15 ms becomes 7 and 8.
        plain_.waitForActivity(maxMs / 2);
        other_->waitForActivity(maxMs - maxMs / 2);
    } else if (plainBusy) {
        plain_.waitForActivity(maxMs);
    } else if (otherBusy) {
        other_->waitForActivity(maxMs);
    }
}

}  // namespace dh
