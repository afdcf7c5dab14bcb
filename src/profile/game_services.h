// The platform services the game's components use, reached through the world they live in
// (added once by the app or a test, next to the HttpPollSystem that carries the HTTP client).
#pragma once

#include <utility>

#include "engine/engine_system.h"
#include "services/config.h"
#include "services/device.h"
#include "services/http_client.h"
#include "services/settings_store.h"

namespace dh {

class World;

class GameServices : public EngineSystem {
public:
    GameServices(SettingsStore& settings, Device& device, Config config)
        : settings_(settings), device_(device), config_(std::move(config)) {}

    SettingsStore& settings() const { return settings_; }
    Device& device() const { return device_; }
    const Config& config() const { return config_; }

    // The services of `world`, or nullptr when none were added (a scene built without them).
    static GameServices* of(World& world);
    // The HTTP client polled by the world's HttpPollSystem, or nullptr.
    static HttpClient* http(World& world);

private:
    SettingsStore& settings_;
    Device& device_;
    Config config_;
};

}  // namespace dh
