// A real game server over loopback HTTP for whole races, with worlds that race against it: the
// server's clock follows the world's virtual clock from noon of day 13 of season 3 (every level
// open), so the race time it measures is the simulated one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/race_scene/race_run.h"
#include "profile/data.h"
#include "support/race_client.h"
#include "support/scratch_game_server.h"

namespace dh::test {

class RaceServer {
public:
    // Seasons drawn from `trackPool`.
    void start(const std::vector<int>& trackPool) {
        server_.emplace(ScratchServerOptions{.trackPool = trackPool});
        Data::resetClassFields();
    }
    void stop() {
        server_.reset();
        Data::resetClassFields();
    }

    using Client = RaceClient;
    // A world speaking to this server as device `device`.
    std::unique_ptr<Client> client(const std::string& device) { return raceClient(server_->url(), device); }
    // Race options that move the server's clock with the world's (the client waits for the
    // network in its own poll).
    RaceRunOptions raceOptions(Client&, int track) {
        RaceRunOptions o;
        o.track = track;
        o.eachFrame = [this](World& w) { server_->follow(w.now()); };
        return o;
    }

private:
    std::optional<ScratchGameServer> server_;
};

}  // namespace dh::test
