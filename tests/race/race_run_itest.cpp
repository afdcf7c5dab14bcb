// Whole races on the three first tracks against the real game server over loopback HTTP: the
// player's car on the autopilot, all eight cars driven by the computer driver. The server's clock
// follows the virtual clock, so the race time it measures is the simulated one.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "content/race_scene/race_scene.h"
#include "race/race_result.h"
#include "race/support/race_server.h"

namespace dh {
namespace {

class RaceAgainstServer : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { server_.start({0, 1, 2}); }  // a season of the tracks raced here
    void TearDown() override { server_.stop(); }
    test::RaceServer server_;
};

TEST_P(RaceAgainstServer, EightComputerDriversFinishWithinTwiceParAndTheResultComesBack) {
    const int track = GetParam();
    const auto client = server_.client("race-itest-" + std::to_string(track));
    World& world = client->world;
    ASSERT_TRUE(registerRaceScenes(world, RaceSceneContent{client->sounds}).empty());

    const RaceRunOptions o = server_.raceOptions(*client, track);
    const RaceRunReport r = runRace(world, o);
    std::cout << formatRaceReport(r);

    ASSERT_TRUE(r.released) << r.error;
    ASSERT_TRUE(r.evaluated) << r.error;
    ASSERT_EQ(r.rows.size(), 8u);
    for (const RaceRunRow& row : r.rows) {
        EXPECT_TRUE(row.crossed) << row.name << " never reached the line";
        EXPECT_LE(row.time, 2.0 * r.par) << row.name;
        EXPECT_LE(row.respawns - row.wreckedByOthers, 3) << row.name << ": wrecks of its own making";
    }
    // The track objects were met: every kind of power used, and zombies run over.
    RaceRunRow field;
    for (const RaceRunRow& row : r.rows) {
        field.pickups += row.pickups;
        field.missiles += row.missiles;
        field.slicks += row.slicks;
        field.turbos += row.turbos;
        field.wrecks += row.wrecks;
        field.zombies += row.zombies;
    }
    EXPECT_GT(field.pickups, 8);
    EXPECT_GT(field.missiles, 0);
    EXPECT_GT(field.slicks, 0);
    EXPECT_GT(field.turbos, 0);
    EXPECT_GT(field.wrecks, 0) << "a missile wrecked someone";
    EXPECT_GT(field.zombies, 4);
    EXPECT_GE(r.points, 0);
    // The server's answer, as the score page shows it.
    const auto self = std::find_if(r.rows.begin(), r.rows.end(), [](const RaceRunRow& row) { return row.number == 7; });
    EXPECT_EQ(r.place, static_cast<int>(self - r.rows.begin()) + 1);
    EXPECT_FALSE(r.raceTime.empty());
    EXPECT_NE(r.raceTime, "late");
    EXPECT_GE(r.total, placeScoreOf(r.place));
    EXPECT_EQ(r.stars, starsOf(r.total));
    EXPECT_EQ(r.reward, rewardOf(r.total));
    EXPECT_GT(r.reward, 0);
    EXPECT_EQ(Data::money, static_cast<int>(server::StartingKit{}.money) + r.reward) << "a new player's coins and the reward";
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceAgainstServer, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "race" + std::to_string(i.param); });

}  // namespace
}  // namespace dh
