// Seasons by the clock and the tracks each season races.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "server/game/season_calendar.h"
#include "server/store/track_par_times.h"

namespace dh::server {
namespace {

// Checks how seasons are counted from the clock and how the 15 tracks of a season are drawn from
// the tracks that have files. The draw has to repeat for the same config, season and file set,
// while seasons 1 and 2 must differ. range() builds the file sets and leaves out its upper end, so
// range(0, 30) holds 0 to 29. The last test runs the same draw on the project's own files.
std::set<int> range(int from, int to) {
    std::set<int> tracks;
    for (int t = from; t < to; ++t) tracks.insert(t);
    return tracks;
}

TEST(SeasonCalendar, NumberAndStartFollowTheClock) {
    const SeasonConfig config;
    // Season n starts (n - 1) lengths after the first start, so an offset of five lengths plus 7
    // ms falls in season 6. A time before the first start still gets season 1, whose start then
    // lies ahead of it.
    const struct {
        std::int64_t offsetMs;
        int number;
    } cases[] = {
        {-1, 1},  // before the first start
        {0, 1},
        {config.lengthMs - 1, 1},
        {config.lengthMs, 2},
        {5 * config.lengthMs + 7, 6},
    };
    for (const auto& c : cases) {
        const Season s = seasonAt(config, config.firstStartMs + c.offsetMs);
        EXPECT_EQ(s.number, c.number) << c.offsetMs;
        EXPECT_EQ(s.startMs, config.firstStartMs + (c.number - 1) * config.lengthMs);
        EXPECT_EQ(s.endMs - s.startMs, config.lengthMs);
    }
}

TEST(SeasonCalendar, TracksComeFromTheTrackFilesThereAre) {
    SeasonConfig config;
    const struct {
        const char* what;
        std::set<int> withFiles;
        std::set<int> allowed;  // every level's track is one of these
        std::size_t distinct;
    } cases[] = {
        {"all 30 files", range(0, 30), range(0, 30), 15},
        {"20 files", range(5, 25), range(5, 25), 15},
        {"3 files: each raced five times", {0, 1, 2}, {0, 1, 2}, 3},
        {"one file", {7}, {7}, 1},
        {"no files: the whole pool", {}, range(0, 30), 15},
        {"files outside the pool only count as none", {40, 41}, range(0, 30), 15},
    };
    for (const auto& c : cases) {
        for (int season = 1; season <= 4; ++season) {
            const std::vector<int> tracks = drawSeasonTracks(config, season, c.withFiles);
            ASSERT_EQ(tracks.size(), 15u) << c.what;
            EXPECT_EQ(std::set<int>(tracks.begin(), tracks.end()).size(), c.distinct) << c.what;
            std::map<int, int> uses;
            for (const int t : tracks) {
                EXPECT_EQ(c.allowed.count(t), 1u) << c.what << ": track " << t;
                ++uses[t];
            }
            // Tracks are shared out evenly: with 3 files each is raced 15 / 3 = 5 times. The
            // division is exact only if distinct divides 15, which a new row has to respect.
            for (const auto& [track, count] : uses) EXPECT_EQ(count, 15 / static_cast<int>(c.distinct)) << c.what;
            EXPECT_EQ(drawSeasonTracks(config, season, c.withFiles), tracks) << c.what << ": same seed, same draw";
        }
    }
    EXPECT_NE(drawSeasonTracks(config, 1, range(0, 30)), drawSeasonTracks(config, 2, range(0, 30)));
}

// The game's own track files: every track has one, so a season races 15 different tracks.
TEST(SeasonCalendar, TheGamesTrackFilesGiveEverySeasonFifteenDistinctTracks) {
    const TrackParTimes files = TrackParTimes::load(DH_SOURCE_DIR "/assets/tracks", 90.0);
    // front() runs only when the expectation fails, and then the list has an entry to show.
    EXPECT_TRUE(files.problems().empty()) << files.problems().front();
    EXPECT_EQ(files.withFiles(), range(0, 30));
    std::set<int> raced;
    for (int season = 1; season <= 12; ++season) {
        const std::vector<int> tracks = drawSeasonTracks(SeasonConfig{}, season, files.withFiles());
        EXPECT_EQ(std::set<int>(tracks.begin(), tracks.end()).size(), 15u) << "season " << season;
        raced.insert(tracks.begin(), tracks.end());
    }
    EXPECT_EQ(raced.size(), 30u) << "a year of seasons races every track";
}

}  // namespace
}  // namespace dh::server
