/*
 * Runs a real game server for one test and steps the game's world against it. The constructor
 * adjusts the server's configuration and fixes the start of its clock, follow moves that clock,
 * and framesUntil alternates socket waits with frames until a condition holds.
 */
#include "support/scratch_game_server.h"

#include <chrono>
#include <filesystem>

#include "engine/world.h"
#include "services/curl_http_client.h"

namespace dh::test {

namespace {

constexpr std::int64_t kNoonMs = 12 * 3'600'000;

}  // namespace

ScratchGameServer::ScratchGameServer(const ScratchServerOptions& options)
    : server_(database_, [&](server::GameServerConfig& config) {
          if (options.tracksFolder.empty()) {
              // An existing folder keeps the test server from writing its own track files into it.
              std::filesystem::create_directories(config.tracksFolder);
          } else {
              config.tracksFolder = options.tracksFolder;
          }
          if (!options.trackPool.empty()) config.game.season.trackPool = options.trackPool;
          config.http.workerThreads = 2;
          // The game meets the request pacing a player's phone does.
          const server::GameServerConfig defaults;
          // Puts the default paces back over whatever the test server had set before this
          // callback.
          config.devicePace = defaults.devicePace;
          config.addressPace = defaults.addressPace;
      }) {
    // With the default timeOfDayMs of 43,200,000 the two noon terms cancel; 0 starts twelve hours
    // earlier.
    start_ = server::testing::defaultTestTime(server_.config().game.season) - kNoonMs + options.timeOfDayMs;
    server_.setNow(start_);
}

std::string ScratchGameServer::url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

// Counts from the fixed start, not from the last call: follow(1.5) gives start_ + 1500 however
// often it is called.
void ScratchGameServer::follow(double seconds) { server_.setNow(start_ + static_cast<std::int64_t>(seconds * 1000.0)); }

bool framesUntil(World& world, CurlHttpClient& http, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (http.inFlight() > 0) http.waitForActivity(20);
        world.runFrames(1);
    }
    return true;
}

}  // namespace dh::test
