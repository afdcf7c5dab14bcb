// The game server as an object: HTTP(S) on its own threads over the endpoints; the deadheat-server program
// and the game's in-process server both use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/http/game_server_config.h"

namespace dh::server {

class GameServer {
public:
    GameServer();
    ~GameServer();  // stops
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the storage (migrating it), reads the track files, binds host:port and serves on background
    // threads. Returns the bound port. Throws std::runtime_error with the cause when any step fails.
    int start(const GameServerConfig& config);
    // Stops accepting, finishes the requests in flight, closes the storage. Idempotent.
    void stop();

    bool running() const;
    int port() const;
    // What start() found worth telling the operator (track files it could not use).
    const std::vector<std::string>& notes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace dh::server
