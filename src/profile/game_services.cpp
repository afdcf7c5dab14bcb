/*
 * Finds a world's services and HTTP client through its systems; both lookups give nullptr when the
 * system is absent.
 */
#include "profile/game_services.h"

#include "engine/http_poll_system.h"
#include "engine/world.h"

namespace dh {

GameServices* GameServices::of(World& world) { return world.system<GameServices>(); }

HttpClient* GameServices::http(World& world) {
    auto* poll = world.system<HttpPollSystem>();
    return poll ? &poll->client() : nullptr;
}

}  // namespace dh
