// Every track file of assets/tracks, one test each (ctest runs them side by side; label
// "tracks"): the file passes the reader's rules and lays out, and a whole race on it against the
// game server, the player's car on the autopilot, brings all eight cars over the line within
// twice par, none wrecking itself more than three times or getting nowhere along the route for
// more than 10 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "content/race_scene/race_scene.h"
#include "content/tracks/track_reader.h"
#include "race/admin_race.h"
#include "race/support/race_server.h"
#include "vehicles/car_variables.h"
#include "vehicles/check_point.h"

namespace dh {
namespace {

std::vector<int> tracksWithFiles() {
    std::vector<int> tracks;
    for (int n = 0; n < kTrackCount; ++n)
        if (std::filesystem::exists(trackFilePath(n))) tracks.push_back(n);
    return tracks;
}

// The longest time a racing car went without getting on along the route: without entering a new
// section and without getting 4 m further along the centre line within its section than it had
// been. A car pressed against a wall, crawling or swinging to and fro, moves but gets nowhere,
// and counts as stuck. The centre line is looked up only around the car's own section, and
// height counts (distanceAlong), so a car under a bridge is never taken for one on the deck.
// A car's clock starts when it first gets on and stops when it finishes; a wreck restarts it
// from where the car reappears (the wrecks are counted on their own).
class StuckWatch {
public:
    explicit StuckWatch(const TrackLayout& layout) : layout_(layout) {}

    void frame(World& w) {
        adminRace* race = adminRace::admin;
        if (!race || w.now() < nextLook_) return;
        nextLook_ = w.now() + kLookEvery;
        for (CarVariables* car : race->cars) {
            if (car->finish) continue;
            if (const SectionLayout* sec = sectionOf(*car))
                observe(car, car->number, *sec, car->position, car->transform().position(), w.now(),
                        car->respawning || car->awaitingRespawnMove());
        }
    }

    // One look at a car: in section `sec` with `progress` sections entered, at p; `wrecked`
    // while it waits to reappear.
    void observe(const void* car, int number, const SectionLayout& sec, float progress, const Vec3& p, double now,
                 bool wrecked) {
        const float along =
            distanceAlong(layout_, p, sec.entry - kWindow, sec.exit + TrackMetrics::kWaypointLead + kWindow);
        auto [it, fresh] = watch_.try_emplace(car, Watch{progress, along, now, false});
        Watch& k = it->second;
        if (fresh) return;
        if (wrecked) {
            k = Watch{progress, along, now, k.moving};
        } else if (progress != k.progress || along > k.best + kOn) {
            k = Watch{progress, along, now, true};
        } else if (k.moving && now - k.since > longest) {
            longest = now - k.since;
            who = number;
            where = p;
            section = sec.index;
        }
    }
    double longest = 0.0;
    int who = -1;
    int section = -1;
    Vec3 where{0.0f};

private:
    static constexpr float kOn = 4.0f;          // metres along the centre line that count as getting on
    static constexpr float kWindow = 10.0f;     // looked for this far either side of the section
    static constexpr double kLookEvery = 0.1;   // seconds
    struct Watch {
        float progress;  // sections entered
        float best;      // furthest along the centre line in that section
        double since;    // when it last got on
        bool moving;     // has got on since the grid
    };
    // The section a car is in: its respawn points sit on the section's object "sectionN".
    const SectionLayout* sectionOf(const CarVariables& car) const {
        if (!car.checkPoint) return nullptr;
        const std::string& name = car.checkPoint->gameObject().name();
        if (name.rfind("section", 0) != 0) return nullptr;
        const auto index = static_cast<std::size_t>(std::stoi(name.substr(7)));
        return index < layout_.sections.size() ? &layout_.sections[index] : nullptr;
    }
    const TrackLayout& layout_;
    double nextLook_ = 0.0;
    std::map<const void*, Watch> watch_;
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
    StuckWatch stuck(*layout);
    o.eachFrame = [&stuck, clock = o.eachFrame](World& w) {
        clock(w);
        stuck.frame(w);
    };
    const RaceRunReport r = runRace(client->world, o);
    std::cout << formatRaceReport(r) << "longest without getting on " << stuck.longest << " s (car " << stuck.who
              << ", section " << stuck.section << ")\n";

    ASSERT_TRUE(r.released) << r.error;
    EXPECT_TRUE(r.evaluated) << r.error;
    EXPECT_DOUBLE_EQ(r.par, file.timer);
    ASSERT_EQ(r.rows.size(), 8u);
    for (const RaceRunRow& row : r.rows) {
        EXPECT_TRUE(row.crossed) << row.name << " never reached the line";
        EXPECT_LE(row.time, 2.0 * r.par) << row.name;
        EXPECT_LE(row.respawns - row.wreckedByOthers, 3) << row.name << ": wrecks of its own making";
    }
    EXPECT_LE(stuck.longest, 10.0) << "car " << stuck.who << " got nowhere in section " << stuck.section << " at x "
                                   << stuck.where.x << ", y " << stuck.where.y << ", z " << stuck.where.z;
}

// The watch itself, on a car that rocks 3 m back and 3 m across against a wall twice a second
// while crawling on at 0.1 m/s: always moving, more than 4 m at each swing (so a watch of how far
// a car gets from where it stood would miss it), never getting on.
TEST(StuckWatch, ACarCreepingAlongAWallIsStuckAndOneDrivingOnIsNot) {
    TrackFile file;
    TrackLayout layout;
    std::string error;
    ASSERT_TRUE(readTrackFile(trackFilePath(0), file, error) && layoutTrack(file, layout, error)) << error;
    const SectionLayout& sec = layout.sections.at(1);
    StuckWatch watch(layout);
    const int creeper = 1, driver = 2;
    for (double t = 0.0; t <= 15.0; t += 0.1) {
        const bool swing = static_cast<int>(t * 2.0) % 2 != 0;
        const float s = sec.entry + 1.0f + (t < 1.0 ? 6.0f * static_cast<float>(t) : 6.0f + 0.1f * static_cast<float>(t - 1.0)) -
                        (swing ? 3.0f : 0.0f);
        const float lateral = swing ? 2.0f : 5.0f;
        watch.observe(&creeper, 1, sec, 1.0f, poseAt(layout, s, lateral).position, t, false);
        watch.observe(&driver, 2, sec, 1.0f, poseAt(layout, sec.entry + 1.0f + 2.0f * static_cast<float>(t)).position, t, false);
    }
    EXPECT_EQ(watch.who, 1);
    EXPECT_GT(watch.longest, 10.0);
    // Wrecked and waiting, then respawned at the section's start: the clock starts again there.
    StuckWatch again(layout);
    for (double t = 0.0; t <= 15.0; t += 0.1) {
        const bool wrecked = t > 2.0 && t < 8.0;
        const float s = sec.entry + (t <= 2.0 ? 5.0f * static_cast<float>(t) : 4.0f + (t < 8.0 ? 0.0f : 2.0f * static_cast<float>(t - 8.0)));
        again.observe(&creeper, 1, sec, 1.0f, poseAt(layout, s).position, t, wrecked);
    }
    EXPECT_LT(again.longest, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Files, EveryTrack, ::testing::ValuesIn(tracksWithFiles()),
                         [](const ::testing::TestParamInfo<int>& i) { return "track" + std::to_string(i.param); });

}  // namespace
}  // namespace dh
