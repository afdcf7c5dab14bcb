/*
 * Builds a ready-to-race client in one call: it fills in the settings, device, server address and
 * car assets, then adds the systems that use them.
 */
#include "support/race_client.h"

#include "content/cars/car_assets.h"
#include "content/track_objects/track_objects.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/http_poll_system.h"
#include "profile/game_services.h"

namespace dh::test {

std::unique_ptr<RaceClient> raceClient(const std::string& url, const std::string& device,
                                       std::shared_ptr<const SoundClips> sounds) {
    auto c = std::make_unique<RaceClient>();
    c->sounds = sounds ? std::move(sounds) : std::make_shared<const SoundClips>(synthesizeSoundClips());
    c->settings.setInt("first", 1);
    c->device.id = device;
    c->config.ServiceBaseUrl = url;
    // The hooks are built from the clips, so the sounds have to be chosen before this line.
    registerCarAssets(c->catalog, raceCarHooks(c->sounds));
    c->world.addSystem<HttpPollSystem>(c->http);
    c->world.addSystem<GameServices>(c->settings, c->device, c->config);
    c->world.addSystem<CatalogAssetLoader>(c->world, c->catalog);
    return c;
}

}  // namespace dh::test
