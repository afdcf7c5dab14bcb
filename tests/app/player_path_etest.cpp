// The player's path through the real program, offscreen, driven by the automation like a player,
// against a game server on loopback: a new device's first start with the tutorial race and the
// naming, the menu that creates the player with that name, then races the server records, and a
// restart of the program that finds the same record.
// The server's record is checked after every step; the screenshots stay in e2e-screenshots/ of the
// build folder for a reviewer.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/run_program.h"
#include "server/http/game_server.h"
#include "wire/answer_text.h"
#include "wire/number_text.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSeasonOneDay20Ms = 1'736'121'600'000 + 20 * std::int64_t{86'400'000};  // every level open

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// GET base/endpoint?text=values over loopback; the answer body, or "" when not 200.
std::string get(const std::string& base, const std::string& endpoint, const std::string& text) {
    std::string body;
    CURL* curl = curl_easy_init();
    const std::string url = base + "/" + endpoint + "?text=" + text;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status == 200 ? body : std::string();
}

// Players the server keeps for a device, straight from its store (a read never creates one).
int storedPlayers(const fs::path& database, const std::string& device) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM players WHERE device_id = ?", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, device.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) count = sqlite3_column_int(q, 0);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return count;
}

struct Record {
    std::string newPlayer;
    std::string name;
    int money = 0;
    int boxes1 = 0;
    std::vector<int> board;
};

Record recordOf(const std::string& base, const std::string& device) {
    const std::string answer = get(base, "getPlayer", device + ",1,no");
    const std::vector<std::string_view> f = wire::split(answer, '/');
    Record r;
    if (f.size() != 19) return r;
    r.newPlayer = std::string(f[0]);
    r.money = wire::parseInt(f[14]).value_or(-1);
    r.name = std::string(f[15]);
    r.boxes1 = wire::parseInt(f[7]).value_or(-1);
    r.board = wire::parseIntList(f[4]).value_or(std::vector<int>{});
    return r;
}

// "place 3, points 84, time 0:41, stars 2, reward 250, par 78 s" from the race run's report.
struct RaceLine {
    int place = 0, stars = -1, reward = -1;
};
RaceLine raceLineOf(const std::string& out) {
    RaceLine r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int minutes = 0, seconds = 0, par = 0;
        if (std::sscanf(line.c_str(), "place %d, points %*d, time %d:%d, stars %d, reward %d, par %d s", &r.place, &minutes,
                        &seconds, &r.stars, &r.reward, &par) == 6)
            return r;
    }
    return RaceLine{};
}

std::string scriptLine(const nlohmann::json& command) { return command.dump() + "\n"; }

// A home of this test process's own: other checkouts on the machine run the same tests at the same time.
fs::path uniqueHome(const std::string& name) {
    return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
}

class PlayerPath : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home);
        fs::create_directories(shots);
        server::GameServerConfig config;
        config.port = 0;
        config.http.workerThreads = 8;
        config.database = "sqlite:" + database.string();
        config.game.season.trackPool = {0, 1, 2};  // the races below are on track 0
        // Season 1, day 20, moving with wall time: the real program sends wall-clock race starts.
        const auto began = std::chrono::steady_clock::now();
        config.clock = [began] {
            return kSeasonOneDay20Ms + std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - began)
                                           .count();
        };
        ASSERT_GT(server.start(config), 0);
        base = "http://127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override {
        server.stop();
        fs::remove_all(home);
    }

    ProgramRun play(std::vector<std::string> args) {
        args.insert(args.begin(), {"--offscreen", "--width", "960", "--height", "540", "--mute", "--server", base});
        return runDeadheat(args, home);
    }

    const fs::path home = uniqueHome("deadheat-player-path");
    const fs::path shots = deadheatProgram().parent_path() / "e2e-screenshots";
    const fs::path database = home / "server.sqlite";
    server::GameServer server;
    std::string base;
};

TEST_F(PlayerPath, FirstStartTutorialNamingThenRecordedRacesAndARestartThatFindsTheSameRecord) {
    // 1. First start on a new device: the menu, whose Play starts the tutorial race with its
    //    steering hint. A finger drags across the steering area, the computer driver brings the
    //    car home; then the pages, the gender, a refused name and a good one, and the way back to
    //    the menu.
    const fs::path first = home / "first.jsonl";
    std::ofstream(first) << scriptLine({{"cmd", "waitFor"}, {"name", "ButtonPlay"}, {"active", true}, {"limit", 10}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})  // the main page slides in
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "0-first-menu.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "ButtonPlay"}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelTutorial1"}, {"active", true}, {"limit", 10}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "1-tutorial-hint.png").string()}})
                         << scriptLine({{"cmd", "press"}, {"name", "touchFild"}, {"finger", 1}})
                         << scriptLine({{"cmd", "drag"}, {"finger", 1}, {"to", {1300, 260}}, {"seconds", 0.6}})
                         << scriptLine({{"cmd", "drag"}, {"finger", 1}, {"to", {700, 260}}, {"seconds", 0.6}})
                         << scriptLine({{"cmd", "release"}, {"finger", 1}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelTutorial2"}, {"active", true}, {"limit", 400}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})  // the pop-up opens
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "2-tutorial-page.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelTutorial2/next"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelTutorial3/next"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelGender/female"}})
                         << scriptLine({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "Al"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelName/save"}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})
                         << scriptLine({{"cmd", "read"}, {"name", "panelName"}})
                         << scriptLine({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "ice"}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "3-naming.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelName/save"}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 30}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 2}})  // the menu saves the typed name
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "4-menu.png").string()}});
    const ProgramRun tutorial = play({"--autopilot", "--script", first.string()});
    ASSERT_EQ(tutorial.exitCode, 0) << tutorial.out << tutorial.err;
    EXPECT_NE(tutorial.out.find(R"("read":"panelName")"), std::string::npos) << tutorial.out;
    EXPECT_NE(tutorial.out.find(R"("active":true)"), std::string::npos) << "a two-letter name is refused\n" << tutorial.out;
    const nlohmann::json settings = nlohmann::json::parse(readFile(home / "config/deadheat/settings.json"), nullptr, false);
    EXPECT_EQ(settings.value("first", 0), 1) << "the finished tutorial is remembered on the device";
    const std::string device = [&] {
        std::string id = readFile(home / "data/deadheat/device-id");
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }();
    ASSERT_FALSE(device.empty());
    // The menu after the tutorial made the player with the typed name; the tutorial race itself
    // saved nothing.
    EXPECT_EQ(storedPlayers(database, device), 1);
    const Record afterTutorial = recordOf(base, device);
    EXPECT_EQ(afterTutorial.name, "Alice") << "the name typed in the tutorial race";
    EXPECT_EQ(afterTutorial.money, 2000) << "the starting coins, no race reward";
    for (int b : afterTutorial.board) EXPECT_EQ(b, 0) << "no level recorded by the tutorial";

    // 2. A race on this device: the server scores the race and pays it.
    const ProgramRun race = play({"--race", "0", "--autopilot", "--screenshot", (shots / "5-result.png").string(),
                                  "--at", "100000"});
    ASSERT_EQ(race.exitCode, 0) << race.out << race.err;
    const RaceLine one = raceLineOf(race.out);
    ASSERT_GT(one.place, 0) << race.out;
    EXPECT_EQ(storedPlayers(database, device), 1);
    const Record afterOne = recordOf(base, device);
    EXPECT_EQ(afterOne.newPlayer, "old");
    EXPECT_EQ(afterOne.money, 2000 + one.reward) << "the starting coins and the race reward";
    ASSERT_FALSE(afterOne.board.empty());
    int best = 0;
    for (int b : afterOne.board) best = std::max(best, b);
    EXPECT_GE(best, 2000) << "the level's best total: at least the time score under par";

    // 3. The program starts again on the same device and finds the same record: the next race adds to it.
    const ProgramRun again = play({"--race", "0", "--autopilot", "--screenshot", (shots / "6-second-result.png").string(),
                                   "--at", "100000"});
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    const RaceLine two = raceLineOf(again.out);
    ASSERT_GT(two.place, 0) << again.out;
    EXPECT_EQ(storedPlayers(database, device), 1) << "the same player, not a new one";
    const Record afterTwo = recordOf(base, device);
    EXPECT_EQ(afterTwo.money, afterOne.money + two.reward);
    for (std::size_t level = 0; level < afterTwo.board.size(); ++level)
        EXPECT_GE(afterTwo.board[level], afterOne.board[level]) << "a best total never falls, level " << level;
    EXPECT_GE(afterTwo.boxes1, afterOne.boxes1);

    for (const char* shot : {"0-first-menu.png", "1-tutorial-hint.png", "2-tutorial-page.png", "3-naming.png", "4-menu.png", "5-result.png",
                             "6-second-result.png"})
        EXPECT_GT(fs::file_size(shots / shot), 10'000u) << shot;
}

TEST(PlayerPathRace, AScriptThatLeavesTheRaceForTheMenuEndsTheRunWithoutACrash) {
    const fs::path home = uniqueHome("deadheat-leave-race");
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path script = home / "leave.jsonl";
    std::ofstream(script) << scriptLine({{"cmd", "waitFor"}, {"name", "canvasWin"}, {"active", true}, {"limit", 400}})
                          << scriptLine({{"cmd", "advance"}, {"seconds", 1}})
                          << scriptLine({{"cmd", "tap"}, {"name", "panelWiners/buttonNext"}})
                          << scriptLine({{"cmd", "advance"}, {"seconds", 1}})
                          << scriptLine({{"cmd", "tap"}, {"name", "buttonMenu"}})
                          << scriptLine({{"cmd", "waitFor"}, {"name", "panelLobby"}, {"exists", true}, {"limit", 10}});
    const ProgramRun run = runDeadheat({"--headless", "--race", "1", "--autopilot", "--script", script.string()}, home);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(R"("waited":"panelLobby")"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("the race scene was left before its result"), std::string::npos) << run.err;
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
