// The game server inside the game: `deadheat` starts one on a loopback port so that a single command plays.
//
//   dh::EmbeddedServer server;
//   const int port = server.start({});            // SQLite file in the user's data folder, a free port
//   config.ServiceBaseUrl = server.baseUrl();     // "http://127.0.0.1:<port>"
//   ...
//   server.stop();                                // also done by the destructor
//
// It is the same server as the deadheat-server program (every endpoint, the same rules and storage), bound to
// 127.0.0.1 only, plain HTTP, with the sandbox purchase setting (the in-process game has no store receipts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/http/game_server.h"

namespace dh {

class EmbeddedServer {
public:
    struct Options {
        std::string sqlitePath;    // empty = server.sqlite in the user's data folder
        int port = 0;              // 0 = a free port chosen by the system
        std::string tracksFolder;  // empty = assets/tracks of the source tree
        int threads = 8;  // the game opens a few connections at most
        std::function<void(const std::string&)> log;  // access log and start-up notes; empty = none
        // Server time in ms, called on the server's threads; empty = the system clock. A game that
        // runs faster than wall time (headless) passes its own, so race times match the race.
        std::function<std::int64_t()> clock;
        // Random bits for the server's draws (rival names, aliases); empty = the system's random device.
        std::function<std::uint64_t()> random;
        // Tracks the seasons are drawn from; empty = the server's own pool (every track with a file).
        std::vector<int> trackPool;
    };

    EmbeddedServer() = default;
    ~EmbeddedServer() { stop(); }
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Opens (creating and migrating) the SQLite file, binds 127.0.0.1 and serves on background threads.
    // Returns the bound port. Throws std::runtime_error with the cause (file not writable, port taken, …).
    int start(const Options& options);
    // Finishes the requests in flight and closes the file. Safe to call twice.
    void stop() { server_.stop(); }

    bool running() const { return server_.running(); }
    int port() const { return server_.port(); }
    // The game's ServiceBaseUrl for this server; empty while stopped.
    std::string baseUrl() const;

private:
    server::GameServer server_;
};

}  // namespace dh
