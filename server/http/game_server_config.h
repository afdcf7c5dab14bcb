// How to run a game server: where it listens, its storage, TLS, track files, the rules' settings, its clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/game/game_config.h"
#include "server/http/http_transport.h"
#include "server/http/rate_limiter.h"

namespace dh::server {

struct GameServerConfig {
    std::string host = "127.0.0.1";
    int port = 8480;                  // 0 = a free port chosen by the system (start() returns it)
    std::string database;             // "sqlite:PATH" or "postgresql://…"; empty = defaultDatabaseUrl()
    std::string databaseSchema;       // PostgreSQL only; empty = the server's default search path
    int databaseWriters = 0;          // PostgreSQL only: writers of this process; 0 = two per I/O thread, at least four
    std::string tlsCert;              // both set: HTTPS with this certificate (PEM) and key
    std::string tlsKey;
    std::string tracksFolder;         // empty = defaultTracksFolder()
    // Connections, threads, time-outs and size limits of the transport (http_transport.h).
    HttpLimits http;
    // Transactions (every request that may change a record) each device and each client address may make;
    // a request past its bucket gets 429 and changes nothing. Addresses are shared by phones behind one
    // carrier's NAT, hence the wider default.
    RateLimit devicePace{5, 30};
    RateLimit addressPace{200, 1000};
    // Peers (a front proxy such as the nginx of server/deploy) whose X-Real-IP header names the client.
    std::vector<std::string> trustedProxies;
    GameConfig game;
    std::function<std::int64_t()> clock;                   // server time in ms; empty = the system clock
    // Random bits for aliases, generated drivers and name draws, called on the request threads one call at a
    // time; empty = the system's random device. A seeded source makes a scratch server's answers repeat.
    std::function<std::uint64_t()> random;
    // One line per request, called on the request threads one call at a time; empty = no log.
    std::function<void(const std::string&)> accessLog;
};

// SQLite file in the user's data folder: $XDG_DATA_HOME/deadheat/server.sqlite, else
// ~/.local/share/deadheat/server.sqlite, else ./deadheat-server.sqlite.
std::string defaultDatabaseUrl();
// The track files of this source tree (assets/tracks).
std::string defaultTracksFolder();

}  // namespace dh::server
