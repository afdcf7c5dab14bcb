#include "app/embedded_server.h"

namespace dh {

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::filesystem::path& /*dataFolder*/, std::string& error) {
    // The server library (server/) plugs in here: open <dataFolder>/deadheat.sqlite, listen on
    // 127.0.0.1 with port 0, serve on its own thread, and return an EmbeddedServer whose baseUrl
    // names the port it got.
    error = "the embedded game server is not built into this program yet";
    return nullptr;
}

}  // namespace dh
