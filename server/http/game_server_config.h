// How to run a game server: where it listens, its storage, TLS, track files, the rules' settings, its clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/game/game_config.h"

namespace dh::server {

struct GameServerConfig {
    std::string host = "127.0.0.1";
    int port = 8480;                  // 0 = a free port chosen by the system (start() returns it)
    std::string database;             // "sqlite:PATH" or "postgresql://…"; empty = defaultDatabaseUrl()
    std::string databaseSchema;       // PostgreSQL only; empty = the server's default search path
    std::string tlsCert;              // both set: HTTPS with this certificate (PEM) and key
    std::string tlsKey;
    std::string tracksFolder;         // empty = defaultTracksFolder()
    // Request threads. Each serves one connection at a time for as long as the client keeps it open, so this
    // bounds the clients served at once; an idle kept-alive connection is closed after `keepAliveSeconds`.
    int threads = 64;
    int keepAliveSeconds = 2;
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
