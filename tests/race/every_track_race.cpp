// Every track file of assets/tracks, one test each (ctest runs them side by side; label
// "tracks"): the file passes the reader's rules and lays out, and a whole race on it against the
// game server, the player's car on the autopilot, brings all eight cars over the line within
// twice par, none wrecking itself more than three times or standing stuck for more than 10 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "content/race_scene/race_scene.h"
#include "content/tracks/track_reader.h"
#include "race/admin_race.h"
#include "race/support/race_server.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

std::vector<int> tracksWithFiles() {
    std::vector<int> tracks;
    for (int n = 0; n < kTrackCount; ++n)
        if (std::filesystem::exists(trackFilePath(n))) tracks.push_back(n);
    return tracks;
}

// The longest time a racing car spent without getting 4 m away from where it stood; the clock of
// a car starts when it first leaves its grid spot and stops when it finishes.
class StuckWatch {
public:
    void frame(World& w) {
        adminRace* race = adminRace::admin;
        if (!race) return;
        for (CarVariables* car : race->cars) {
            const Vec3 p = car->transform().position();
            auto [it, fresh] = spots_.try_emplace(car, Spot{p, w.now(), false});
            Spot& s = it->second;
            if (fresh || car->finish) continue;
            const Vec3 d = p - s.at;
            if (d.x * d.x + d.z * d.z > kAway * kAway) {
                s = Spot{p, w.now(), true};
            } else if (s.moving && w.now() - s.since > longest) {
                longest = w.now() - s.since;
                who = car->number;
                where = s.at;
            }
        }
    }
    double longest = 0.0;
    int who = -1;
    Vec3 where{0.0f};

private:
    static constexpr float kAway = 4.0f;
    struct Spot {
        Vec3 at;
        double since;
        bool moving;  // has left the grid
    };
    std::map<CarVariables*, Spot> spots_;
};

class EveryTrack : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { server_.stop(); }
    test::RaceServer server_;
};

TEST_P(EveryTrack, BuildsAndEightCarsFinishWithinTwiceParNeitherWreckedNorStuck) {
    const int track = GetParam();
    TrackFile file;
    auto layout = std::make_shared<TrackLayout>();
    std::string error;
    ASSERT_TRUE(readTrackFile(trackFilePath(track), file, error)) << error;
    ASSERT_TRUE(layoutTrack(file, *layout, error)) << error;
    EXPECT_FALSE(file.name.empty()) << "a track has a name";

    server_.start({track});  // every level of the season races this track
    const auto client = server_.client("every-track-" + std::to_string(track));
    registerRaceScene(client->world, track, layout, RaceSceneContent{client->sounds});
    RaceRunOptions o = server_.raceOptions(*client, track);
    StuckWatch stuck;
    o.eachFrame = [&stuck, clock = o.eachFrame](World& w) {
        clock(w);
        stuck.frame(w);
    };
    const RaceRunReport r = runRace(client->world, o);
    std::cout << formatRaceReport(r) << "longest stand " << stuck.longest << " s (car " << stuck.who << ")\n";

    ASSERT_TRUE(r.released) << r.error;
    EXPECT_TRUE(r.evaluated) << r.error;
    EXPECT_DOUBLE_EQ(r.par, file.timer);
    ASSERT_EQ(r.rows.size(), 8u);
    for (const RaceRunRow& row : r.rows) {
        EXPECT_TRUE(row.crossed) << row.name << " never reached the line";
        EXPECT_LE(row.time, 2.0 * r.par) << row.name;
        EXPECT_LE(row.respawns - row.wreckedByOthers, 3) << row.name << ": wrecks of its own making";
    }
    EXPECT_LE(stuck.longest, 10.0) << "car " << stuck.who << " stood stuck at x " << stuck.where.x << ", z "
                                   << stuck.where.z;
}

INSTANTIATE_TEST_SUITE_P(Files, EveryTrack, ::testing::ValuesIn(tracksWithFiles()),
                         [](const ::testing::TestParamInfo<int>& i) { return "track" + std::to_string(i.param); });

}  // namespace
}  // namespace dh
