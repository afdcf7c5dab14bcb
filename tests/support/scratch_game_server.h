// A game server for the game to talk to over loopback HTTP in one test: SQLite in a folder of its
// own, a free port, and a clock the test sets, from a time of day 13 of season 3 (every level open).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/support/test_database.h"
#include "server/support/test_server.h"

namespace dh {
class CurlHttpClient;
class World;
}  // namespace dh

namespace dh::test {

struct ScratchServerOptions {
    std::string tracksFolder = std::string(DH_SOURCE_DIR) + "/assets/tracks";  // empty: an empty folder
    std::vector<int> trackPool;                  // seasons drawn from these; empty: the configured pool
    std::int64_t timeOfDayMs = 12 * 3'600'000;   // where the clock starts on day 13
};

class ScratchGameServer {
public:
    explicit ScratchGameServer(const ScratchServerOptions& options = {});
    ScratchGameServer(const ScratchGameServer&) = delete;
    ScratchGameServer& operator=(const ScratchGameServer&) = delete;

    std::string url() const;  // the game's service base URL
    // Sets the clock `seconds` past its start: pass the world's now() to follow the virtual clock.
    void follow(double seconds);
    // The server itself, for reading records straight from its storage.
    server::testing::TestServer& server() { return server_; }

private:
    server::testing::TestDatabase database_{server::testing::kSqlite};
    server::testing::TestServer server_;
    std::int64_t start_ = 0;  // ms on the server's clock
};

// Frames until `done` holds, at most 30 s of wall time; between frames the client waits for its
// sockets (that is the network; the game's own waits stay on the virtual clock).
bool framesUntil(World& world, CurlHttpClient& http, const std::function<bool()>& done);

}  // namespace dh::test
