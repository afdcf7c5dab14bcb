/*
 * Puts the game services and the HTTP poll into a test world and gives tests short steps to drive
 * them. The constructor wires the systems, the next helpers prepare scenes, settings and the menu,
 * and the last ones find the newest scripted request by a part of its URL.
 */
#include "support/game_services_world.h"

#include <gtest/gtest.h>

#include "content/menu_scene/menu_scene.h"
#include "content/race_scene/race_scene.h"
#include "engine/http_poll_system.h"
#include "engine/scene_manager.h"
#include "profile/data.h"
#include "profile/game_services.h"
#include "services/config.h"

namespace dh::testing {

GameServicesWorld::GameServicesWorld(HttpClient* client, const std::string& baseUrl) {
    // Static fields outlive a world, so they are cleared here and again in the destructor to keep
    // one test's state out of the next.
    Data::resetClassFields();
    MainMenu::resetClassFields();
    Config config;
    config.ServiceBaseUrl = baseUrl;
    config.StorePageUrl = kStore;
    world.addSystem<HttpPollSystem>(client ? *client : static_cast<HttpClient&>(http));
    world.addSystem<GameServices>(settings, device, config);
}

GameServicesWorld::~GameServicesWorld() {
    Data::resetClassFields();
    MainMenu::resetClassFields();
}

void GameServicesWorld::addStandInRaces() {
    for (int track = 0; track < 30; ++track) {
        const std::string name = raceSceneName(track);
        // The name is captured by value because the loop's string is gone when the scene loads.
        world.scenes().registerScene(name, [name](World& w) { w.createObject(name); });
    }
}

void GameServicesWorld::returningDevice() {
    settings.setInt("first", 1);
    settings.setString("time", "0");
}

void GameServicesWorld::openMenu() { ASSERT_TRUE(world.scenes().loadScene(kMenuScene)); }

bool GameServicesWorld::pending(const std::string& part) const {
    const auto i = http.latest(part);
    return i && http.request(*i).state == ScriptedHttpClient::State::pending;
}

bool GameServicesWorld::waitFor(const std::string& part, double limit) {
    return world.runUntil([&] { return pending(part); }, limit);
}

void GameServicesWorld::answer(const std::string& part, const std::string& body) {
    const auto i = http.latest(part);
    // Stops here when nothing matches, since the empty index is dereferenced below.
    ASSERT_TRUE(i) << "no request to " << part;
    http.answer(*i, body);
    world.runFrames(1);
}

}  // namespace dh::testing
