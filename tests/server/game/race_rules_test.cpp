// Race results on the server's clock: race time, time score, board, box, coins, the repeat, the reward.
#include <gtest/gtest.h>

#include <limits>

#include "server/game/catalogue.h"
#include "server/game/item_rules.h"
#include "server/game/new_player.h"
#include "server/game/race_rules.h"

namespace dh::server {
namespace {

// Feeds race reports to saveRace with a fixed time as the server's clock, and checks the answer
// text and the record that comes back. Fixture supplies a season, a new player and a par time
// lookup, and its report() turns a race length into a start time counted back from kNow. The
// returned record remembers the race, which lets a later saveRace recognise a repeat and
// rewardMoney check the amount claimed.
constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr double kPar = 60;

struct Fixture {
    GameConfig config;
    Season season;
    PlayerRecord record;
    // Level n races track n in this season, and track 7 is the one without a par time.
    ParTimeLookup par = [](int track) { return track == 7 ? std::optional<double>() : std::optional<double>(kPar); };

    Fixture() {
        season.number = 3;
        season.startMs = kNow - 20 * kDayMs;
        season.endMs = season.startMs + 28 * kDayMs;
        season.tracks = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        record = newPlayer(config.kit, "dev", "alias", 3, kNow);
    }

    RaceReport report(int level, int place, double raceSeconds, int points, bool bonus = false) const {
        RaceReport r;
        r.level = level;
        r.place = place;
        // The race time is the clock minus this start, so 45.5 gives 45500 ms and a negative
        // length puts the start in the future.
        r.startMs = static_cast<double>(kNow) - raceSeconds * 1000;
        r.timer = kPar;
        r.points = points;
        r.bonus = bonus;
        // Separates a repeat from a different race with the same start, so a test that changes a
        // value changes this text too.
        r.request = std::to_string(level) + "," + std::to_string(place) + "," + std::to_string(points);
        return r;
    }
};

TEST(RaceRules, TimeScoreAndReward) {
    // Full score up to par, then a straight line to 0 at twice par: 90 s is halfway from 60 to
    // 120, so 1000.
    for (const auto& [seconds, score] : {std::pair{30.0, 2000}, {60.0, 2000}, {90.0, 1000}, {120.0, 0}, {500.0, 0}}) {
        EXPECT_EQ(timeScore(seconds * 1000, kPar), score) << seconds;
    }
    // A tenth of the total, with halves going to the even number: 234.5 becomes 234 and 235.5
    // becomes 236.
    for (const auto& [total, reward] : {std::pair{2345, 234}, {2355, 236}, {2350, 235}, {0, 0}, {24000, 2400}}) {
        EXPECT_EQ(raceReward(total), reward) << total;
    }
}

TEST(RaceRules, AppliesTheRaceAndRefusesWhatTheRecordOrClockForbid) {
    Fixture f;
    // The best score is points plus time score plus place score, 300 + 2000 + 2000 = 4300, and a
    // tenth of it is paid in coins. The row that reaches 2999 misses its box by one point, yet
    // earns 300.
    const struct {
        const char* what;
        RaceReport report;
        const char* answer;  // empty: refused
        int best;
        int boxes;
        std::int64_t money;
    } cases[] = {
        {"first, under par, box", f.report(0, 1, 45.5, 300), "45500/2000/true", 4300, 2, 2000 + 430},
        {"at twice par: no time score, no box", f.report(0, 8, 120, 100), "120000/0/false", 100, 1, 2000 + 10},
        {"bonus race pays 200 more", f.report(0, 4, 60, 0, true), "60000/2000/true", 2000, 2, 2000 + 200 + 200},
        {"level 4 needs 3000 for its box", f.report(3, 1, 60, 500), "60000/2000/true", 4500, 2, 2000 + 450},
        {"level 4 below its box score", f.report(3, 4, 60, 999), "60000/2000/false", 2999, 1, 2000 + 300},
        {"level not open yet", f.report(14, 1, 60, 0), "", 0, 1, 2000},
        {"no par time for the level's track", f.report(7, 1, 60, 0), "", 0, 1, 2000},
        {"bonus car not owned", f.report(1, 1, 60, 0, true), "", 0, 1, 2000},
        {"start in the future", f.report(0, 1, -1, 0), "", 0, 1, 2000},
        {"start over an hour ago", f.report(0, 1, 3601, 0), "", 0, 1, 2000},
        {"place 9", f.report(0, 9, 60, 0), "", 0, 1, 2000},
        {"too many points", f.report(0, 1, 60, 50001), "", 0, 1, 2000},
    };
    for (const auto& c : cases) {
        // A shared record would carry coins, boxes and the last race's start into the next row.
        Fixture fresh;
        fresh.season.startMs = kNow - 2 * kDayMs - 1;  // levels 0..3 open, level 4 onwards not
        const auto outcome = saveRace(fresh.record, c.report, fresh.season, fresh.par, fresh.config, kNow);
        if (std::string(c.answer).empty()) {
            EXPECT_FALSE(outcome.ok()) << c.what;
            continue;
        }
        ASSERT_TRUE(outcome.ok()) << c.what << ": " << outcome.denied().reason;
        const PlayerRecord& r = outcome.value().record;
        EXPECT_EQ(outcome.value().answer, c.answer) << c.what;
        EXPECT_EQ(r.board[static_cast<std::size_t>(c.report.level)], c.best) << c.what;
        EXPECT_EQ(r.boxes1, c.boxes) << c.what;
        EXPECT_EQ(r.money, c.money) << c.what;
    }
}

TEST(RaceRules, NoCountOfTheRecordOverflows) {
    Fixture f;
    f.season.startMs = kNow - 2 * kDayMs - 1;
    f.record.boxes1 = kMaxCount;
    f.record.money = std::numeric_limits<std::int32_t>::max() - 10;
    // A score of 4300 is above the 2000 a box needs, so only the full count withholds it. Of the
    // 430 coins, the 10 that still fit are added.
    const auto won = saveRace(f.record, f.report(0, 1, 45.5, 300), f.season, f.par, f.config, kNow);
    ASSERT_TRUE(won.ok()) << won.denied().reason;
    EXPECT_EQ(won.value().answer, "45500/2000/false") << "a full box count wins no box, and the answer says so";
    EXPECT_EQ(won.value().record.boxes1, kMaxCount);
    EXPECT_EQ(won.value().record.money, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(won.value().record.board[0], 4300) << "the race itself still counts";

    EXPECT_EQ(cappedCount(kMaxCount - 1, 3), kMaxCount);
    EXPECT_EQ(cappedCount(kMaxCount, std::numeric_limits<int>::max()), kMaxCount);
    EXPECT_EQ(cappedCount(2, 3), 5);
}

TEST(RaceRules, ARepeatGetsTheSameAnswerAndTheRewardPaysOnce) {
    Fixture f;
    const RaceReport race = f.report(0, 1, 50, 300);
    const auto first = saveRace(f.record, race, f.season, f.par, f.config, kNow);
    ASSERT_TRUE(first.ok());
    const PlayerRecord saved = first.value().record;
    // Ten seconds later the clock would measure 60 s instead of 50, so an equal answer means the
    // saved result is returned, not worked out again.
    const auto repeat = saveRace(saved, race, f.season, f.par, f.config, kNow + 10'000);
    ASSERT_TRUE(repeat.ok());
    EXPECT_EQ(repeat.value().answer, first.value().answer);
    EXPECT_EQ(repeat.value().record.money, saved.money);

    RaceReport changed = race;
    changed.points = 5000;
    changed.request += "x";
    EXPECT_FALSE(saveRace(saved, changed, f.season, f.par, f.config, kNow + 10'000).ok()) << "same start, other values";
    RaceReport earlier = f.report(1, 1, 70, 0);  // started before the last race was saved
    EXPECT_FALSE(saveRace(saved, earlier, f.season, f.par, f.config, kNow + 10'000).ok());

    EXPECT_FALSE(rewardMoney(saved, 431).ok()) << "not the race's reward";
    // saveRace has already added 430 coins; this pays the same amount once more, and the record it
    // returns refuses a further claim.
    const auto paid = rewardMoney(saved, 430);
    ASSERT_TRUE(paid.ok());
    EXPECT_EQ(paid.value().money, saved.money + 430);
    EXPECT_FALSE(rewardMoney(paid.value(), 430).ok()) << "once";
    EXPECT_FALSE(rewardMoney(f.record, 0).ok()) << "no race yet";
}

}  // namespace
}  // namespace dh::server
