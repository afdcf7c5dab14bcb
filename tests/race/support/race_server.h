// A real game server over loopback HTTP for whole races, with a world that races against it: the
// server's clock follows the world's virtual clock from noon of day 13 of season 3 (every level
// open), so the race time it measures is the simulated one.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/cars/car_assets.h"
#include "content/race_scene/race_run.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "engine/assets/catalog_asset_loader.h"
#include "engine/http_poll_system.h"
#include "engine/world.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "server/http/game_server.h"
#include "services/settled_http_client.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"

namespace dh::test {

class RaceServer {
public:
    // Seasons drawn from `trackPool`.
    void start(const std::vector<int>& trackPool) {
        std::string pattern = (std::filesystem::temp_directory_path() / "dh-race-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        server::GameServerConfig config;
        config.port = 0;
        config.database = "sqlite:" + folder_ + "/server.sqlite";
        config.tracksFolder = std::string(DH_SOURCE_DIR) + "/assets/tracks";
        config.http.workerThreads = 2;
        config.game.season.trackPool = trackPool;
        const auto& season = config.game.season;
        base_ = season.firstStartMs + 2 * season.lengthMs + 13 * std::int64_t{86'400'000} + 43'200'000;
        now_ = base_;
        config.clock = [this] { return now_.load(); };
        port_ = server_.start(config);
        Data::resetClassFields();
    }
    void stop() {
        server_.stop();
        Data::resetClassFields();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    // A world with the game services, the HTTP poll, the car assets and the sounds, speaking to
    // this server as device `device`. The race scenes are the caller's to register.
    struct Client {
        World world{17};
        SettledHttpClient http;  // each answer at the first frame after its request: the same race every run
        MemorySettingsStore settings;
        ScriptedDevice device;
        Config config;
        AssetCatalog catalog;
        std::shared_ptr<const SoundClips> sounds = std::make_shared<const SoundClips>(synthesizeSoundClips());
    };
    std::unique_ptr<Client> client(const std::string& device) {
        auto c = std::make_unique<Client>();
        c->settings.setInt("first", 1);
        c->device.id = device;
        c->config.ServiceBaseUrl = "http://127.0.0.1:" + std::to_string(port_);
        registerCarAssets(c->catalog, raceCarHooks(c->sounds));
        c->world.addSystem<HttpPollSystem>(c->http);
        c->world.addSystem<GameServices>(c->settings, c->device, c->config);
        c->world.addSystem<CatalogAssetLoader>(c->world, c->catalog);
        return c;
    }
    // Race options that move the server's clock with the world's (the client waits for the
    // network in its own poll).
    RaceRunOptions raceOptions(Client&, int track) {
        RaceRunOptions o;
        o.track = track;
        o.eachFrame = [this](World& w) { now_ = base_ + static_cast<std::int64_t>(w.now() * 1000.0); };
        return o;
    }

private:
    std::string folder_;
    std::int64_t base_ = 0;
    std::atomic<std::int64_t> now_{0};
    server::GameServer server_;
    int port_ = 0;
};

}  // namespace dh::test
