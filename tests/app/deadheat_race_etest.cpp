#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/support/run_program.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

// The development race of the real program: its in-process server, track 2 (the ramp), the
// player on autopilot, to the report.
TEST(ProgramRace, HeadlessAutopilotRacePrintsTheFinishingOrderAndLeavesThePlayersRecordAlone) {
    const fs::path home = fs::temp_directory_path() / "deadheat-race-etest";
    fs::remove_all(home);
    fs::create_directories(home);

    const ProgramRun run = runDeadheat({"--headless", "--race", "2", "--autopilot"}, home);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::istringstream out(run.out);
    const std::regex row(R"(^([1-8])\. +(\S+) +([0-9]+\.[0-9]{2}) s +respawns ([0-9]+)( +\(player\))?$)");
    int rows = 0, players = 0;
    std::string last;
    for (std::string line; std::getline(out, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            EXPECT_EQ(std::stoi(m[1]), rows + 1) << line;
            EXPECT_LE(std::stoi(m[4]), 3) << line;
            ++rows;
            if (m[5].matched) ++players;
        } else if (!line.empty()) {
            last = line;
        }
    }
    EXPECT_EQ(rows, 8) << run.out;
    EXPECT_EQ(players, 1) << run.out;
    EXPECT_TRUE(std::regex_match(last, std::regex(R"(^place [1-8], time [0-9]+:[0-9]{2}, stars [0-3], reward [0-9]+, par [0-9]+ s$)")))
        << last;

    // A run on the game's fast clock races against a scratch server, not the player's own record.
    bool playerDatabase = false;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "server.sqlite") playerDatabase = true;
    EXPECT_FALSE(playerDatabase);
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
