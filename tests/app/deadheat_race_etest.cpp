#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/support/run_program.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

// The development race of the real program: its in-process server, track 2 (the ramp), the
// player on autopilot, to the report.
TEST(ProgramRace, HeadlessAutopilotRacePrintsTheFinishingOrderAndLeavesThePlayersRecordAlone) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-race-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    // A cache of its own: the first run must bake the navigation mesh, the second read it back.
    const std::vector<std::string> ownCache = {"XDG_CACHE_HOME=" + (home / ".cache").string()};

    const ProgramRun run = runDeadheat({"--headless", "--race", "2", "--autopilot"}, home, ownCache);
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

    // The first race baked the track's navigation mesh and kept it in the cache folder.
    int cachedMeshes = 0;
    for (const auto& e : fs::directory_iterator(home / ".cache" / "deadheat" / "navigation"))
        if (e.path().extension() == ".navmesh") ++cachedMeshes;
    EXPECT_EQ(cachedMeshes, 1);

    // The same race again: each server answer comes at the first frame after its request, however
    // fast the server is, so the times are the same (the names are made up anew by the new server).
    // This one reads the cached mesh: the zombies walk it as they walked the baked one.
    const ProgramRun again = runDeadheat({"--headless", "--race", "2", "--autopilot"}, home, ownCache);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const auto times = [](const std::string& text) {
        std::istringstream in(text);
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            std::istringstream row(line);
            int at = 0, respawns = 0;
            std::string dot, name, unit, word;
            double time = 0.0;
            if (row >> at >> dot >> name >> time >> unit >> word >> respawns && dot == ".") {
                kept += std::to_string(at) + " " + std::to_string(time) + " " + std::to_string(respawns) + "\n";
            } else {
                kept += line + "\n";
            }
        }
        return kept;
    };
    EXPECT_EQ(times(again.out), times(run.out));

    // A run on the game's fast clock races against a scratch server, not the player's own record.
    bool playerDatabase = false;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "server.sqlite") playerDatabase = true;
    EXPECT_FALSE(playerDatabase);
    fs::remove_all(home);
}

// The same seed is the same race: finishing order, times and rival names. A script given with
// the race drives it (here: a finger on the steering area, then a read of the points), and the
// race still runs on to its result.
TEST(ProgramRace, ASeedRepeatsTheRaceAndAScriptDrivesIt) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-race-seed-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const std::vector<std::string> args = {"--headless", "--race", "1", "--autopilot", "--seed", "9"};
    const ProgramRun first = runDeadheat(args, home);
    const ProgramRun second = runDeadheat(args, home);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);

    const fs::path script = home / "steer.jsonl";
    std::ofstream(script) << R"({"cmd":"advance","seconds":2.5}
{"cmd":"press","name":"touchFild","finger":1}
{"cmd":"drag","finger":1,"to":[990,300],"seconds":0.4}
{"cmd":"release","finger":1}
{"cmd":"read","name":"scoreText"}
)";
    const ProgramRun driven = runDeadheat({"--headless", "--race", "1", "--autopilot", "--seed", "9", "--script",
                                           script.string()},
                                          home);
    EXPECT_EQ(driven.exitCode, 0) << driven.err;
    EXPECT_NE(driven.out.find("\"scoreText\""), std::string::npos) << driven.out;
    EXPECT_NE(driven.out.find("place "), std::string::npos) << driven.out;

    std::ofstream(script) << R"({"cmd":"tap","name":"noSuchButton"})" << "\n";
    const ProgramRun refused = runDeadheat({"--headless", "--race", "1", "--script", script.string()}, home);
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    fs::remove_all(home);
}

// The report's finishing order with each car's time, and the score page's race time.
std::vector<std::string> resultLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if ((!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) || line.rfind("place ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// A minute and a half on the pause page, as a window run spends it (the clock held, the server's
// clock running on), costs the race nothing: the same finishing order and times, and the same
// race time from the server.
TEST(ProgramRace, TimeOnThePausePageIsNotTheRaces) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-race-pause-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const std::vector<std::string> args = {"--headless", "--race", "1", "--autopilot", "--seed", "4"};
    const ProgramRun plain = runDeadheat(args, home);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const fs::path script = home / "pause.jsonl";
    std::ofstream(script) << R"({"cmd":"advance","seconds":20}
{"cmd":"tap","name":"buttonPause"}
{"cmd":"advance","seconds":90}
{"cmd":"read","name":"panelPause"}
{"cmd":"tap","name":"buttonResume"}
)";
    std::vector<std::string> paused = args;
    paused.insert(paused.end(), {"--script", script.string()});
    const ProgramRun run = runDeadheat(paused, home);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"panelPause\""), std::string::npos) << run.out;
    const std::vector<std::string> expected = resultLines(plain.out);
    ASSERT_EQ(expected.size(), 9u) << plain.out;
    EXPECT_EQ(resultLines(run.out), expected) << run.out;
    fs::remove_all(home);
}

// The play path (a windowed race, as scripts/play.sh starts it) is heard: here the window is
// SDL's offscreen one and the sound goes to SDL's disk driver, whose file must hold the
// countdown and the engine, not silence.
TEST(ProgramRace, AWindowedRaceIsHeard) {
    const fs::path home = fs::temp_directory_path() / ("deadheat-race-sound-etest-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path sound = home / "sound.raw";
    const ProgramRun run = runDeadheat({"--race", "1", "--at", "4"}, home,
                                       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + sound.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(sound, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Signed 16-bit samples: count the loud ones.
    int loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
        loud += sample > 3000 || sample < -3000;
    }
    EXPECT_GT(loud, 4410) << bytes.size() << " bytes of sound";
    fs::remove_all(home);
}

}  // namespace
}  // namespace dh
