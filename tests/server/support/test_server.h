// A game server on a free loopback port for one test, with an injected clock, its own track files and its own
// database; requests over real HTTP.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/game/player_record.h"
#include "server/http/game_server.h"
#include "server/store/database.h"
#include "server/store/ledger.h"
#include "server/support/test_database.h"

namespace dh::server::testing {

// Day 13 of season 3 at noon: every level of the season is open.
std::int64_t defaultTestTime(const SeasonConfig& config);

// Par time written for each track of the test fixture: 60 s + 1.5 s per track number.
double testParSeconds(int track);
// Writes FOLDER/NN.json for every track except those in `missing`.
void writeTrackFiles(const std::string& folder, const std::vector<int>& missing = {});

struct Response {
    int status = 0;  // 0: no HTTP response at all
    std::string body;
};

class TestServer {
public:
    // `tweak` may change the configuration before the server starts.
    explicit TestServer(TestDatabase& database, const std::function<void(GameServerConfig&)>& tweak = {});
    ~TestServer();

    Response get(const std::string& endpoint, const std::vector<std::string>& values = {}) const;
    Response getRaw(const std::string& target) const;  // path and query exactly as given

    // The current season's tracks, from getSeason.
    std::vector<int> tracks() const;
    // Convenience: creates the player (getPlayer) and returns its answer's fields.
    std::vector<std::string> player(const std::string& deviceId) const;
    // Reads and rewrites a record straight in storage, to set up a state (the endpoints never do this).
    void editPlayer(const std::string& deviceId, const std::function<void(PlayerRecord&)>& edit) const;
    PlayerRecord record(const std::string& deviceId) const;
    // Rows in the players table, counted (not the count the server keeps).
    std::int64_t playerCount() const;
    // Every balance against its ledger rows (ledger.h).
    LedgerCheck ledger() const;

    std::int64_t now() const { return clock_->load(); }
    void setNow(std::int64_t ms) { clock_->store(ms); }
    void advance(std::int64_t ms) { clock_->fetch_add(ms); }
    int port() const { return port_; }
    const GameServerConfig& config() const { return config_; }
    const std::vector<std::string>& log() const { return *log_; }

private:
    GameServerConfig config_;
    std::shared_ptr<std::atomic<std::int64_t>> clock_;
    std::shared_ptr<std::vector<std::string>> log_;
    std::unique_ptr<Database> storage_;
    GameServer server_;
    int port_ = 0;
};

}  // namespace dh::server::testing
