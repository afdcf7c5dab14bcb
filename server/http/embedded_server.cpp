/*
 * Fills a server config for one local player and starts the server with it, without a config file.
 * Options left empty or zero fall back to defaults, and the log function serves both the access
 * log and the start-up notes.
 */
#include "server/http/embedded_server.h"

namespace dh {

int EmbeddedServer::start(const Options& options) {
    server::GameServerConfig config;
    config.host = "127.0.0.1";
    config.port = options.port;
    config.database = options.sqlitePath.empty() ? server::defaultDatabaseUrl() : "sqlite:" + options.sqlitePath;
    config.tracksFolder = options.tracksFolder;
    config.http.workerThreads = options.threads > 0 ? options.threads : 8;
    config.http.ioThreads = 1;
    // One player on loopback: nobody to pace.
    config.devicePace = {};
    config.addressPace = {};
    config.game.purchaseGrants = true;
    config.accessLog = options.log;
    config.clock = options.clock;
    config.random = options.random;
    if (!options.trackPool.empty()) config.game.season.trackPool = options.trackPool;
    // The returned port is the one to use, since an option of 0 lets the system choose.
    const int port = server_.start(config);
    if (options.log) {
        for (const std::string& note : server_.notes()) options.log("game server: " + note);
    }
    return port;
}

std::string EmbeddedServer::baseUrl() const {
    return running() ? "http://127.0.0.1:" + std::to_string(port()) : std::string();
}

}  // namespace dh
