// Sending to the game server: the URL, awaited requests with their answered flag, unawaited ones.
#include <utility>

#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/http_client.h"
#include "services/log.h"
#include "wire/request_url.h"

namespace dh {

HttpClient* Data::http() const { return GameServices::http(world()); }

std::string Data::url(const std::string& endpoint, const std::vector<std::string>& values) const {
    const GameServices* services = GameServices::of(world());
    // Every value is percent-encoded: an id or a name can never change the URL's structure.
    return wire::requestUrl(services ? services->config().ServiceBaseUrl : std::string(), endpoint, values);
}

bool Data::hasFirst() const {
    const GameServices* services = GameServices::of(world());
    // Without services this reads as not finished, so storeSeason leads to the tutorial instead of
    // readPlayer.
    return services && services->settings().hasKey("first");
}

void Data::openStorePage() {
    GameServices* services = GameServices::of(world());
    if (services && !services->device().openUrl(services->config().StorePageUrl))
        log::warn("profile: the store page could not be opened");
}

void Data::startAwaited(Exchange exchange) { startRoutine(awaited(std::move(exchange))); }

Routine Data::awaited(Exchange exchange) {
    // Shared with the answer callback, which may still be called after this routine has ended.
    auto request = std::make_shared<PendingRequest>();
    if (exchange.waitBefore > 0.0) co_await wait(exchange.waitBefore);

    if (HttpClient* client = http()) {
        client->get(url(exchange.endpoint, exchange.values),
                    [alive = std::weak_ptr<bool>(alive_), request, expectsDone = exchange.expectsDone,
                     onAnswer = exchange.onAnswer](const std::string& answer) {
                        const auto live = alive.lock();
                        if (!live || !*live || request->done) return;  // the profile is gone, or late
                        // A transaction's refusal is no answer: the time-out handling follows.
                        if (expectsDone && answer != "done") return;
                        // Marked only on success: an answer that failed to parse leaves the flag
                        // unset, and the time-out handling runs once the wait is over.
                        if (onAnswer(answer)) request->done = true;
                    });
    } else {
        // The routine carries on to the wait, so onTimeout comes after the usual delay here too.
        log::error("profile: no HTTP client; " + exchange.endpoint + " counts as unanswered");
    }

    co_await wait(exchange.waitAfter);
    if (request->done) co_return;
    // Closes the request before onTimeout, which may send it again: a late answer to this one is
    // then dropped and can't mix with the retry.
    request->done = true;
    if (exchange.onTimeout) exchange.onTimeout();
}

void Data::sendUnawaited(const std::string& endpoint, std::vector<std::string> values,
                         std::function<void(const std::string&)> handler) {
    HttpClient* client = http();
    if (!client) {
        log::error("profile: no HTTP client; " + endpoint + " not sent");
        return;
    }
    // With no answered flag, each answer reaches the handler, including text other than "done".
    client->get(url(endpoint, values), [alive = std::weak_ptr<bool>(alive_), handler = std::move(handler)](
                                           const std::string& answer) {
        const auto live = alive.lock();
        if (live && *live) handler(answer);
    });
}

}  // namespace dh
