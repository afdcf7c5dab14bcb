#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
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

    // Rows: "3. Name   151.52 s  respawns 2 (1 by others)  pickups 6 ..." with "(player)" at the end of the
    // player's; the respawns caused by other cars' missiles do not count against the driving.
    std::istringstream out(run.out);
    int rows = 0, players = 0;
    std::string last;
    for (std::string line; std::getline(out, line);) {
        std::istringstream row(line);
        int place = 0, respawns = -1, others = -1;
        double time = 0.0;
        std::string dot, name, unit, word, byOthers;  // "(1"
        if (row >> place >> dot >> name >> time >> unit >> word >> respawns >> byOthers && dot == "." && unit == "s" &&
            word == "respawns" && std::sscanf(byOthers.c_str(), "(%d", &others) == 1) {
            EXPECT_EQ(place, rows + 1) << line;
            EXPECT_GT(time, 0.0) << line;
            EXPECT_LE(respawns - others, 3) << line;
            EXPECT_NE(line.find("pickups"), std::string::npos) << line;
            ++rows;
            if (line.ends_with("(player)")) ++players;
        } else if (!line.empty()) {
            last = line;
        }
    }
    EXPECT_EQ(rows, 8) << run.out;
    EXPECT_EQ(players, 1) << run.out;
    // "place 8, points 126, time 1:24, stars 1, reward 184, par 78 s"
    int place = 0, points = -1, minutes = -1, seconds = -1, stars = -1, reward = -1, par = 0;
    EXPECT_EQ(std::sscanf(last.c_str(), "place %d, points %d, time %d:%d, stars %d, reward %d, par %d s", &place,
                          &points, &minutes, &seconds, &stars, &reward, &par),
              7)
        << last;
    EXPECT_TRUE(place >= 1 && place <= 8 && points >= 0 && stars >= 0 && stars <= 3 && reward > 0) << last;

    // A run on the game's fast clock races against a scratch server, not the player's own record.
    bool playerDatabase = false;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "server.sqlite") playerDatabase = true;
    EXPECT_FALSE(playerDatabase);
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
