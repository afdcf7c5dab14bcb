#include "profile/season_total.h"

#include <gtest/gtest.h>

#include <vector>

namespace dh {
namespace {

TEST(SeasonTotal, StampsTheBoardSumAfterTheSeasonNumber) {
    struct Case {
        int season;
        std::vector<int> board;
        float stamped;
    } cases[] = {
        {3, {12000, 345}, 3.012345f},
        {3, {}, 3.0f},          // a fresh season's stamp is the bare number
        {1, {999999}, 1.999999f},
        {7, {-5, 5}, 7.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(stampSeasonTotal(c.season, c.board), c.stamped) << c.season;
}

TEST(SeasonTotal, ReadsPointsBackRoundingHalvesToEven) {
    struct Case {
        float value;
        int season;
        bool clamped;
        int points;
    } cases[] = {
        {3.012345f, 3, false, 12345},
        {3.012345f, 4, true, 0},        // an older season's total reads 0 once clamped
        {2.5f, 3, true, 0},
        {2.5f, 3, false, -500000},
        {3.0421f, 3, true, 42100},
        {3.0f, 3, true, 0},
        {4.0000005f, 4, false, 0},      // 0.476837 points after float steps: rounds to 0
        {1e30f, 3, false, 2147483647},  // a damaged total cannot overflow the int
    };
    for (const Case& c : cases)
        EXPECT_EQ(seasonPoints(c.value, c.season, c.clamped), c.points) << c.value << " in season " << c.season;
}

TEST(SeasonTotal, RoundTripsExactlyBelowSeasonSixteen) {
    for (int season = 1; season < 16; ++season)
        for (int points : {0, 1, 4321, 99999, 654321, 999999})
            EXPECT_EQ(seasonPoints(stampSeasonTotal(season, {points}), season, true), points)
                << points << " in season " << season;
}

}  // namespace
}  // namespace dh
