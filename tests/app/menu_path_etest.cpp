// The menu's whole path through the real program, offscreen, driven by the automation like a
// player, against a game server on loopback: a new device's menu and tutorial race, the named
// player's menu with each tab and the loot box the server grants; then the program again on that
// device: the car the fragment unlocks in the garage, a level's race from the car choice, and the
// way back to the menu with the coins the server holds. The screenshots stay in e2e-screenshots/ of the build folder for a reviewer.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <unistd.h>

#include <chrono>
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

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::vector<std::string> playerRecord(const std::string& base, const std::string& device) {
    std::string body;
    CURL* curl = curl_easy_init();
    const std::string url = base + "/getPlayer?text=" + device + ",1,no";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::vector<std::string> fields;
    for (auto f : wire::split(body, '/')) fields.emplace_back(f);
    return fields;
}

TEST(MenuPath, FromANewDeviceThroughTheTutorialLootGarageAndARaceBackToTheMenu) {
    // A folder of its own run: parallel checkouts on one machine must not share a player.
    const fs::path home = fs::temp_directory_path() / ("deadheat-menu-path-etest-" + std::to_string(::getpid()));
    const fs::path shots = deadheatProgram().parent_path() / "e2e-screenshots";
    fs::remove_all(home);
    fs::create_directories(home);
    fs::create_directories(shots);
    server::GameServer server;
    server::GameServerConfig config;
    config.port = 0;
    config.database = "sqlite:" + (home / "server.sqlite").string();
    const auto began = std::chrono::steady_clock::now();
    config.clock = [began] {
        return kSeasonOneDay21Ms +
               std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    };
    ASSERT_GT(server.start(config), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());

    std::vector<nlohmann::json> lines;
    auto cmd = [&](nlohmann::json c) { lines.push_back(std::move(c)); };
    auto shot = [&](const std::string& name) { cmd({{"cmd", "screenshot"}, {"file", (shots / name).string()}}); };
    auto tap = [&](const std::string& name, double after = 0.0) {
        cmd({{"cmd", "tap"}, {"name", name}});
        if (after > 0) cmd({{"cmd", "advance"}, {"seconds", after}});
    };
    auto waitShown = [&](const std::string& name, double limit) {
        cmd({{"cmd", "waitFor"}, {"name", name}, {"active", true}, {"limit", limit}});
    };
    // The tutorial race from the first menu.
    waitShown("ButtonPlay", 10);
    cmd({{"cmd", "advance"}, {"seconds", 0.5}});
    tap("ButtonPlay");
    waitShown("panelTutorial1", 20);
    tap("panelTutorial1");
    waitShown("panelTutorial2", 400);
    cmd({{"cmd", "advance"}, {"seconds", 0.5}});
    tap("panelTutorial2/next");
    tap("panelTutorial3/next");
    tap("panelGender/female");
    cmd({{"cmd", "type"}, {"name", "nameInputFild"}, {"text", "Zoe42"}});
    tap("panelName/save");
    // The menu of the named player, each tab.
    waitShown("ButtonPlay", 30);
    cmd({{"cmd", "advance"}, {"seconds", 1}});
    shot("m1-main.png");
    tap("ButtonPlay", 0.6);
    shot("m2-race-tab.png");
    for (const char* tab : {"buttons2", "buttons3", "buttons1"}) tap(tab, 0.8);
    // The loot box: three taps on it.
    tap("buttonOpenBox1", 1.0);
    for (int i = 0; i < 3; ++i) tap("box1", 0.3);
    cmd({{"cmd", "advance"}, {"seconds", 0.3}});
    shot("m3-new-car.png");
    tap("buttonNewCar", 0.5);
    auto runScript = [&](const char* file) {
        const fs::path script = home / file;
        {
            std::ofstream out(script);
            for (const auto& l : lines) out << l.dump() << '\n';
        }
        lines.clear();
        return runDeadheat({"--offscreen", "--width", "960", "--height", "540", "--mute", "--server", base,
                            "--autopilot", "--script", script.string()},
                           home);
    };
    const ProgramRun first = runScript("first.jsonl");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    std::string device;
    std::getline(std::ifstream(home / "data/deadheat/device-id"), device);
    const auto granted = playerRecord(base, device);
    ASSERT_EQ(granted.size(), 19u);
    const auto levels = wire::parseIntList(granted[9]).value_or(std::vector<int>{});
    const auto fragments = wire::parseIntList(granted[10]).value_or(std::vector<int>{});
    ASSERT_EQ(levels.size(), 23u);
    ASSERT_EQ(fragments.size(), 23u);
    int unlocked = -1;  // the car the box's fragment can unlock, if it went to a new one
    for (int i = 0; i < 23; ++i)
        if (levels[static_cast<std::size_t>(i)] == 0 && fragments[static_cast<std::size_t>(i)] > 0) unlocked = i;

    // The program again on this device: the garage, a level's race, the result, and back.
    waitShown("ButtonPlay", 30);
    cmd({{"cmd", "advance"}, {"seconds", 0.5}});
    tap("ButtonPlay", 0.6);
    tap("buttons1", 0.6);
    tap("buttonAddPageLoot", 0.5);
    if (unlocked >= 0) {
        tap("buttonsCarsLoot" + std::to_string(unlocked), 0.5);
        tap("updateButton", 1.0);
        cmd({{"cmd", "read"}, {"name", "levelCarText"}});
    }
    shot("m4-garage.png");
    tap("buttons0", 0.6);
    tap("buttonCheckLevel", 1.0);
    shot("m5-car-choice.png");
    tap("buttonPlayLevel");
    waitShown("buttonNext", 600);
    cmd({{"cmd", "advance"}, {"seconds", 1}});
    tap("buttonNext");
    waitShown("buttonMenu", 30);
    tap("buttonMenu");
    waitShown("ButtonPlay", 30);
    cmd({{"cmd", "advance"}, {"seconds", 1}});
    cmd({{"cmd", "read"}, {"name", "moneyText"}});
    shot("m6-back-in-the-menu.png");
    const ProgramRun run = runScript("second.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::vector<nlohmann::json> reads;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("read")) reads.push_back(j);
    }
    ASSERT_EQ(reads.size(), unlocked >= 0 ? 2u : 1u) << run.out;
    if (unlocked >= 0) {
        EXPECT_EQ(reads[0]["text"], "1") << "the fragment unlocked its car";
    }
    const auto record = playerRecord(base, device);
    ASSERT_EQ(record.size(), 19u);
    EXPECT_EQ(record[15], "Zoe42");
    EXPECT_EQ(reads.back()["text"], record[14]) << "the menu shows the coins the server holds";
    if (unlocked >= 0) {
        EXPECT_EQ(wire::parseIntList(record[9]).value_or(std::vector<int>{})[static_cast<std::size_t>(unlocked)], 1);
    }
    server.stop();
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
