// The game's tables the server checks again: fragments, prices, scores, rewards, names, groups.
#include <gtest/gtest.h>

#include "server/game/catalogue.h"
#include "server/game/group_rules.h"
#include "server/game/name_rule.h"
#include "server/game/season_stamp.h"

namespace dh::server {
namespace {

// Pins the game's tables and small rules to worked values, largely on both sides of a step, so a
// moved threshold or price fails with its input shown. The tests call plain functions and share no
// state. Places count from 1 for a race score but from 0 for a season reward.
TEST(Catalogue, FragmentsAndUpgradePrices) {
    // The price is next * 1000 * (level + 1): at level 3 that is 4 * 1000 * 4 = 16000. Spent adds
    // up the earlier next values, 1 + 2 + 4 = 7 at level 3.
    const struct {
        int level, spent, next;
        std::int64_t price;
    } cases[] = {{0, 0, 1, 1000}, {1, 1, 2, 4000}, {2, 3, 4, 12000}, {3, 7, 4, 16000}, {9, 31, 4, 40000}, {10, 35, 4, 44000}};
    for (const auto& c : cases) {
        EXPECT_EQ(fragmentsSpent(c.level), c.spent) << c.level;
        EXPECT_EQ(fragmentsForNext(c.level), c.next) << c.level;
        EXPECT_EQ(upgradePrice(c.level), c.price) << c.level;
    }
}

TEST(Catalogue, ScoresAndRewards) {
    for (const auto& [level, score] : {std::pair{0, 2000}, {2, 2000}, {3, 3000}, {5, 3000}, {6, 4000}, {14, 4000}}) {
        EXPECT_EQ(boxScore(level), score) << level;
    }
    for (const auto& [place, score] : {std::pair{1, 2000}, {2, 1000}, {3, 500}, {4, 0}, {8, 0}}) {
        EXPECT_EQ(placeScore(place), score) << place;
    }
    const struct {
        int place;
        std::int64_t coins;
        int boxes;
    } rewards[] = {{0, 20000, 2}, {1, 15000, 1}, {2, 10000, 0}, {3, 0, 0}, {7, 0, 0}};
    for (const auto& r : rewards) {
        EXPECT_EQ(seasonReward(r.place).coins, r.coins) << r.place;
        EXPECT_EQ(seasonReward(r.place).seasonBoxes, r.boxes) << r.place;
    }
}

TEST(NameRule, ThreeToTwelveAsciiLettersOrDigits) {
    // The escaped name is five bytes long, so its length passes and only the two bytes outside
    // ASCII refuse it.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"abc", true}, {"Racer2024xyz", true}, {"ab", false}, {"Racer2024xyzw", false}, {"two words", false},
                 {"under_score", false}, {"caf\xc3\xa9", false}, {"a,b", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(isValidName(c.name), c.ok) << c.name;
}

TEST(SeasonStamp, PointsReadBackAsTheGameReadsThem) {
    EXPECT_EQ(stampTotal(3, 12345), 3.012345f);
    EXPECT_EQ(stampedPoints(stampTotal(3, 12345), 3, true), 12345);
    // Points are the millionths after the season number, so 0.0421 reads as 42100.
    EXPECT_EQ(stampedPoints(3.0421f, 3, true), 42100);
    EXPECT_EQ(stampedPoints(2.5f, 3, true), 0);
    EXPECT_EQ(stampedPoints(stampTotal(3, 12345), 4, true), 0);
    EXPECT_EQ(stampTotal(7, 0), 7.0f);
}

TEST(GroupRules, BracketsOfPreviousSeasonPoints) {
    // From bracket 2 to 5 each is twice as wide as the one before: 8000, 16000, 32000, 64000.
    const struct {
        std::int64_t points;
        int bracket;
    } cases[] = {{0, 0}, {1, 1}, {3999, 1}, {4000, 2}, {11999, 2}, {12000, 3}, {27999, 3}, {28000, 4},
                 {59999, 4}, {60000, 5}, {123999, 5}, {124000, 6}, {10'000'000, 6}};
    for (const auto& c : cases) EXPECT_EQ(bracketFor(c.points), c.bracket) << c.points;

    PlayerRecord r;
    r.prevSeason = 4;
    r.prevPoints = 5000;
    EXPECT_EQ(previousSeasonPoints(r, 5), 5000);
    EXPECT_EQ(previousSeasonPoints(r, 6), 0) << "a season missed in between counts as none";
}

}  // namespace
}  // namespace dh::server
