/*
 * Runs a real game server inside the test and offers two ways to it: HTTP requests to its port,
 * and a separate database handle that reads or edits records without going through the endpoints.
 * The constructor fills the configuration, lets the test change it, writes track files where
 * needed, starts the server and then opens its own handle. Clock and access log are shared with
 * the server through captured shared_ptrs, so a test can move the time between requests and read
 * the lines logged so far.
 */
#include "server/support/test_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "server/http/httplib_ssl.h"
#include "server/store/game_tx.h"
#include "server/store/ledger.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"
#include "wire/request_url.h"

namespace dh::server::testing {

std::int64_t defaultTestTime(const SeasonConfig& config) {
    // Two whole seasons after the first start, plus 13 days and 12 hours: 1,123,200,000 +
    // 43,200,000 = 1,166,400,000 ms into the season.
    return config.firstStartMs + 2 * config.lengthMs + 13 * std::int64_t{86'400'000} + 12 * std::int64_t{3'600'000};
}

double testParSeconds(int track) { return 60.0 + 1.5 * track; }

void writeTrackFiles(const std::string& folder, const std::vector<int>& missing) {
    for (int track = 0; track < 30; ++track) {
        if (std::find(missing.begin(), missing.end(), track) != missing.end()) continue;
        // Pads to two digits: track 7 becomes 07.json with a timer of 70.5.
        std::ofstream file(folder + "/" + (track < 10 ? "0" : "") + std::to_string(track) + ".json");
        file << "{\"timer\": " << wire::formatDouble(testParSeconds(track)) << ", \"pieces\": []}\n";
    }
}

TestServer::TestServer(TestDatabase& database, const std::function<void(GameServerConfig&)>& tweak)
    : clock_(std::make_shared<std::atomic<std::int64_t>>(0)), log_(std::make_shared<std::vector<std::string>>()) {
    // Port 0 asks the system for a free port; start returns the one it got, and port_ keeps it for
    // the clients.
    config_.port = 0;
    config_.database = database.url();
    config_.databaseSchema = database.schema();
    config_.tracksFolder = database.folder() + "/tracks";
    config_.http.workerThreads = 8;
    config_.devicePace = config_.addressPace = {};  // the suites send bursts from one address; pacing has its own test
    // Set from the default season, before tweak runs: a tweak that changes the season does not
    // move the clock, so such a test calls setNow itself.
    clock_->store(defaultTestTime(config_.game.season));
    config_.clock = [clock = clock_] { return clock->load(); };
    // Lines may arrive from several worker threads at once. The callback owns the mutex through
    // its capture, so the lock lives as long as the callback does.
    auto mutex = std::make_shared<std::mutex>();
    config_.accessLog = [log = log_, mutex](const std::string& line) {
        std::lock_guard lock(*mutex);
        log->push_back(line);
    };
    // The path before tweak, to compare with afterwards. An existing folder is left as it is, so a
    // second server on the same TestDatabase keeps the files of the first.
    const std::string fixtureTracks = config_.tracksFolder;
    if (tweak) tweak(config_);
    // The fixture's track files, unless the test brought its own folder.
    if (config_.tracksFolder == fixtureTracks && !std::filesystem::exists(fixtureTracks)) {
        std::filesystem::create_directories(fixtureTracks);
        writeTrackFiles(fixtureTracks);
    }
    port_ = server_.start(config_);
    storage_ = openDatabase(config_.database, config_.databaseSchema);
}

TestServer::~TestServer() { server_.stop(); }

Response TestServer::getRaw(const std::string& target) const {
    // Takes the base class of both clients, so plain and TLS requests share the same timeouts and
    // error handling.
    const auto send = [&](httplib::ClientImpl& client) -> Response {
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        client.set_url_encode(false);  // send the URL exactly as the game builds it
        const auto result = client.Get(target.c_str());
        // A refused connection, a timeout or a failed TLS handshake ends here as status 0 instead
        // of an exception, so tests can check for it.
        if (!result) return {};
        return {result->status, result->body};
    };
    if (config_.tlsCert.empty()) {
        httplib::ClientImpl client("127.0.0.1", port_);
        return send(client);
    }
    // TLS: the server's own certificate is the only one trusted, and it must match the address.
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(config_.tlsCert.c_str());
    client.enable_server_certificate_verification(true);
    return send(client);
}

Response TestServer::get(const std::string& endpoint, const std::vector<std::string>& values) const {
    return getRaw(wire::requestUrl("", endpoint, values));
}

std::vector<int> TestServer::tracks() const {
    const Response r = get("getSeason");
    const auto fields = wire::split(r.body, '/');
    // The answer has five fields parted by slashes, with the track list in the fourth. A wrong
    // status or field count throws, but a list that does not parse gives an empty vector.
    if (r.status != 200 || fields.size() != 5) throw std::runtime_error("getSeason failed: " + r.body);
    return wire::parseIntList(fields[3]).value_or(std::vector<int>{});
}

std::vector<std::string> TestServer::player(const std::string& deviceId) const {
    const Response r = get("getPlayer", {deviceId, "3", "no"});
    const auto fields = wire::split(r.body, '/');
    return r.status == 200 ? std::vector<std::string>(fields.begin(), fields.end()) : std::vector<std::string>{};
}

void TestServer::editPlayer(const std::string& deviceId, const std::function<void(PlayerRecord&)>& edit) const {
    storage_->transact(TxMode::Write, [&](SqlSession& session) {
        GameTx tx(session);
        auto record = tx.playerByDevice(deviceId, true);
        if (!record) throw std::runtime_error("no such test player");
        // A copy taken before the edit, which changes the record in place: both the update and the
        // ledger need the old and the new state. All of it runs in one write transaction, with the
        // differences booked as an adjustment so that the ledger knows of the edited balances.
        const PlayerRecord before = *record;
        edit(*record);
        tx.updatePlayer(before, *record);
        recordChanges(session, before, *record, ledger_reason::kAdjustment, now());
    });
}

PlayerRecord TestServer::record(const std::string& deviceId) const {
    PlayerRecord found;
    storage_->transact(TxMode::Read, [&](SqlSession& session) {
        auto record = GameTx(session).playerByDevice(deviceId, false);
        if (!record) throw std::runtime_error("no such test player");
        found = *record;
    });
    return found;
}

LedgerCheck TestServer::ledger() const { return checkLedger(*storage_); }

std::int64_t TestServer::playerCount() const {
    std::int64_t count = 0;
    storage_->transact(TxMode::Read, [&](SqlSession& session) {
        const auto rows = session.query("SELECT COUNT(*) FROM players", {});
        count = rows.empty() ? 0 : rows[0].integer(0);
    });
    return count;
}

}  // namespace dh::server::testing
