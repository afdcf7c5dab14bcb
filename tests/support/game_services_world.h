// What the profile and menu test worlds share: a world with the game services over a scripted game
// server (or a real HTTP client), the helpers that answer its requests, and stand-in race scenes.
#pragma once

#include <string>

#include "engine/audio/recording_audio_backend.h"
#include "engine/world.h"
#include "menu/main_menu.h"
#include "services/memory_settings_store.h"
#include "services/scripted_device.h"
#include "services/scripted_http_client.h"

namespace dh::testing {

inline constexpr const char* kBase = "https://dh.test/api";
inline constexpr const char* kStore = "https://dh.test/store";

struct GameServicesWorld {
    RecordingAudioBackend sound;  // before the world, which stops its sounds on the way out
    World world;
    ScriptedHttpClient http{[this] { return world.now(); }};
    MemorySettingsStore settings;
    ScriptedDevice device;

    // `client`: a real HTTP client in place of the scripted one, at `baseUrl`. The profile's and
    // the menu's class fields start and end reset.
    explicit GameServicesWorld(HttpClient* client, const std::string& baseUrl);
    ~GameServicesWorld();
    GameServicesWorld(const GameServicesWorld&) = delete;
    GameServicesWorld& operator=(const GameServicesWorld&) = delete;

    // Race scenes "race0".."race29" that hold only an object of their name.
    void addStandInRaces();

    // A device on which the tutorial race was finished.
    void returningDevice();
    void openMenu();
    MainMenu& menu() const { return *MainMenu::mainMenu; }

    // Requests whose URL contains `part`, in order.
    int count(const std::string& part) const { return http.count(part); }
    std::string lastUrl(const std::string& part) const { return http.latestUrl(part); }
    bool pending(const std::string& part) const;
    // Runs until a request to `part` is pending (at most `limit` seconds).
    bool waitFor(const std::string& part, double limit = 1.0);
    // Answers the latest request to `part` and lets the next frame deliver it.
    void answer(const std::string& part, const std::string& body);
};

}  // namespace dh::testing
