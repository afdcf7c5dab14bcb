// The player's path through the real program, offscreen, driven by the automation like a player,
// against a game server on loopback: a new device's first start in the menu, the tutorial race
// and the naming, a race from the menu the server records and back, and a restart of the program
// that finds the same record.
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

// Day 21, every level open. Not an even day: the two-day offer (and with it the rating prompt)
// renews on even days, and a start a few seconds before one would see the prompt mid-test.
constexpr std::int64_t kSeasonOneDay21Ms = 1'736'121'600'000 + 21 * std::int64_t{86'400'000};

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
    std::string gender;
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
    r.name = std::string(f[15]);
    r.gender = std::string(f[11]);
    r.money = wire::parseInt(f[14]).value_or(-1);
    r.boxes1 = wire::parseInt(f[7]).value_or(-1);
    r.board = wire::parseIntList(f[4]).value_or(std::vector<int>{});
    return r;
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
        // Season 1, day 21, moving with wall time: the real program sends wall-clock race starts.
        const auto began = std::chrono::steady_clock::now();
        config.clock = [began] {
            return kSeasonOneDay21Ms + std::chrono::duration_cast<std::chrono::milliseconds>(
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

// What the player saw of an object, by the script's reads in order ("text" of each "read" of `name`).
std::vector<std::string> readsOf(const std::string& out, const std::string& name) {
    std::vector<std::string> texts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json report = nlohmann::json::parse(line, nullptr, false);
        if (report.is_object() && report.value("read", "") == name) texts.push_back(report.value("text", ""));
    }
    return texts;
}

// From the menu's main page: PLAY, the level's car choice, GO!, the race on the computer driver
// to its result, the score page and back to the menu.
std::string raceFromTheMenu(const fs::path& shots, const std::string& prefix) {
    return scriptLine({{"cmd", "tap"}, {"name", "ButtonPlay"}}) + scriptLine({{"cmd", "advance"}, {"seconds", 0.4}}) +
           scriptLine({{"cmd", "tap"}, {"name", "buttonCheckLevel"}}) +
           scriptLine({{"cmd", "advance"}, {"seconds", 0.8}}) +
           scriptLine({{"cmd", "screenshot"}, {"file", (shots / (prefix + "-level-car.png")).string()}}) +
           scriptLine({{"cmd", "tap"}, {"name", "buttonPlayLevel"}}) +
           scriptLine({{"cmd", "waitFor"}, {"name", "canvasWin"}, {"active", true}, {"limit", 600}}) +
           scriptLine({{"cmd", "advance"}, {"seconds", 1}}) +
           scriptLine({{"cmd", "screenshot"}, {"file", (shots / (prefix + "-result.png")).string()}}) +
           scriptLine({{"cmd", "tap"}, {"name", "panelWiners/buttonNext"}}) +
           scriptLine({{"cmd", "advance"}, {"seconds", 1}}) +
           scriptLine({{"cmd", "screenshot"}, {"file", (shots / (prefix + "-score.png")).string()}}) +
           scriptLine({{"cmd", "tap"}, {"name", "buttonMenu"}}) +
           scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 60}}) +
           scriptLine({{"cmd", "advance"}, {"seconds", 1}}) +
           scriptLine({{"cmd", "screenshot"}, {"file", (shots / (prefix + "-menu-after.png")).string()}}) +
           scriptLine({{"cmd", "read"}, {"name", "moneyText"}});
}

TEST_F(PlayerPath, FirstStartTutorialNamingThenRecordedRacesAndARestartThatFindsTheSameRecord) {
    // 1. First start on a new device: the menu, PLAY starts the tutorial race with its steering
    //    hint. A finger drags across the steering area, the computer driver brings the car home;
    //    then the pages, the gender, a refused name and a good one, the menu with the new player,
    //    a race from the level's car choice, its result and back to the menu.
    const fs::path first = home / "first.jsonl";
    std::ofstream(first) << scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 30}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "1-first-start.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "ButtonPlay"}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelTutorial1"}, {"active", true}, {"limit", 30}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "2-tutorial-hint.png").string()}})
                         << scriptLine({{"cmd", "press"}, {"name", "touchFild"}, {"finger", 1}})
                         << scriptLine({{"cmd", "drag"}, {"finger", 1}, {"to", {1300, 260}}, {"seconds", 0.6}})
                         << scriptLine({{"cmd", "drag"}, {"finger", 1}, {"to", {700, 260}}, {"seconds", 0.6}})
                         << scriptLine({{"cmd", "release"}, {"finger", 1}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelTutorial2"}, {"active", true}, {"limit", 600}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})  // the pop-up opens
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "3-tutorial-page.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelTutorial2/next"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelTutorial3/next"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelGender/female"}})
                         << scriptLine({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "Al"}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelName/save"}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 0.5}})
                         << scriptLine({{"cmd", "read"}, {"name", "panelName"}})
                         << scriptLine({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "ice"}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "4-naming.png").string()}})
                         << scriptLine({{"cmd", "tap"}, {"name", "panelName/save"}})
                         << scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 60}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 1}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "5-menu-named.png").string()}})
                         << scriptLine({{"cmd", "read"}, {"name", "moneyText"}})
                         << raceFromTheMenu(shots, "6");
    const ProgramRun firstStart = play({"--autopilot", "--script", first.string()});
    ASSERT_EQ(firstStart.exitCode, 0) << firstStart.out << firstStart.err;
    EXPECT_NE(firstStart.out.find(R"("active":true)"), std::string::npos)
        << "a two-letter name is refused: the name page stays\n" << firstStart.out;
    const nlohmann::json settings = nlohmann::json::parse(readFile(home / "config/deadheat/settings.json"), nullptr, false);
    EXPECT_EQ(settings.value("first", 0), 1) << "the finished tutorial is remembered on the device";
    const std::string device = [&] {
        std::string id = readFile(home / "data/deadheat/device-id");
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }();
    ASSERT_FALSE(device.empty());
    EXPECT_EQ(storedPlayers(database, device), 1);

    // The menu showed what the server holds: the starting coins after the tutorial (which saved
    // no result), then those and the race reward.
    const std::vector<std::string> coins = readsOf(firstStart.out, "moneyText");
    ASSERT_EQ(coins.size(), 2u) << firstStart.out;
    EXPECT_EQ(coins[0], "2000");
    const Record afterFirst = recordOf(base, device);
    EXPECT_EQ(afterFirst.name, "Alice") << "the tutorial's name reached the server";
    EXPECT_EQ(afterFirst.gender, "f");
    EXPECT_EQ(std::to_string(afterFirst.money), coins[1]);
    EXPECT_GT(afterFirst.money, 2000) << "the race paid";
    int best = 0;
    for (int b : afterFirst.board) best = std::max(best, b);
    EXPECT_GE(best, 2000) << "the level's best total: at least the time score under par";

    // 2. The program starts again on the same device: straight to the menu (no tutorial), the same
    //    record, and the next race adds to it.
    const fs::path again = home / "again.jsonl";
    std::ofstream(again) << scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 30}})
                         << scriptLine({{"cmd", "advance"}, {"seconds", 1}})
                         << scriptLine({{"cmd", "screenshot"}, {"file", (shots / "7-restart.png").string()}})
                         << scriptLine({{"cmd", "read"}, {"name", "moneyText"}}) << raceFromTheMenu(shots, "8");
    const ProgramRun restart = play({"--autopilot", "--script", again.string()});
    ASSERT_EQ(restart.exitCode, 0) << restart.out << restart.err;
    const std::vector<std::string> later = readsOf(restart.out, "moneyText");
    ASSERT_EQ(later.size(), 2u) << restart.out;
    EXPECT_EQ(later[0], coins[1]) << "the restart found the same coins";
    EXPECT_EQ(storedPlayers(database, device), 1) << "the same player, not a new one";
    const Record afterRestart = recordOf(base, device);
    EXPECT_EQ(afterRestart.name, "Alice");
    EXPECT_EQ(std::to_string(afterRestart.money), later[1]);
    EXPECT_GT(afterRestart.money, afterFirst.money);
    for (std::size_t level = 0; level < afterRestart.board.size(); ++level)
        EXPECT_GE(afterRestart.board[level], afterFirst.board[level]) << "a best total never falls, level " << level;

    for (const char* shot : {"1-first-start.png", "2-tutorial-hint.png", "3-tutorial-page.png", "4-naming.png",
                             "5-menu-named.png", "6-level-car.png", "6-result.png", "6-score.png", "6-menu-after.png",
                             "7-restart.png", "8-result.png", "8-menu-after.png"})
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
                          << scriptLine({{"cmd", "waitFor"}, {"name", "panelMain"}, {"active", true}, {"limit", 30}});
    const ProgramRun run = runDeadheat({"--headless", "--race", "1", "--autopilot", "--script", script.string()}, home);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(R"("waited":"panelMain")"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("the race scene was left before its result"), std::string::npos) << run.err;
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
