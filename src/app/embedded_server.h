// The game server started inside the game's own process, on a loopback port with an SQLite file
// in the user's data folder, so one command plays. Used when no --server (or ServiceBaseUrl in
// the config file) names a remote one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace dh {

class EmbeddedServer {
public:
    // nullptr and a reason in `error` when it cannot start. Stops when destroyed.
    static std::unique_ptr<EmbeddedServer> start(const std::filesystem::path& dataFolder, std::string& error);
    virtual ~EmbeddedServer() = default;
    // e.g. "http://127.0.0.1:41234"
    virtual std::string baseUrl() const = 0;
};

}  // namespace dh
