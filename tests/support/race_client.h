// A world that races against a game server over loopback HTTP: the game services, the HTTP poll,
// the car assets and the sounds, on a device whose tutorial race is done. The race scenes are the
// caller's to register.
#pragma once

#include <memory>
#include <string>

#include "content/sound_clips.h"
#include "engine/assets/asset_catalog.h"
#include "engine/world.h"
#include "services/config.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"
#include "services/settled_http_client.h"

namespace dh::test {

struct RaceClient {
    World world{17};
    SettledHttpClient http;  // each answer at the first frame after its request: the same race every run
    MemorySettingsStore settings;
    ScriptedDevice device;
    Config config;
    AssetCatalog catalog;
    std::shared_ptr<const SoundClips> sounds;
};

// Speaks to the server at `url` as `device`; `sounds` made here when not given.
std::unique_ptr<RaceClient> raceClient(const std::string& url, const std::string& device,
                                       std::shared_ptr<const SoundClips> sounds = nullptr);

}  // namespace dh::test
