#include "race/race_result.h"

#include <gtest/gtest.h>

namespace dh {
namespace {

struct Row {
    const char* answer;
    int position;
    int score;
    float dificulty;
    const char* time;
    const char* timeScore;
    int placeScore;
    int total;
    int reward;
    int stars;
    float dificultyAfter;
    bool box;
};

class RaceResultTable : public ::testing::TestWithParam<Row> {};

TEST_P(RaceResultTable, Evaluates) {
    const Row& row = GetParam();
    const auto answer = parseRaceAnswer(row.answer);
    ASSERT_TRUE(answer) << row.answer;
    const RaceResult r = evaluateRace(*answer, row.position, row.score, row.dificulty);
    EXPECT_EQ(r.timeText, row.time);
    EXPECT_EQ(r.timeScoreText, row.timeScore);
    EXPECT_EQ(r.placeScore, row.placeScore);
    EXPECT_EQ(r.total, row.total);
    EXPECT_EQ(r.reward, row.reward);
    EXPECT_EQ(r.stars, row.stars);
    EXPECT_FLOAT_EQ(r.dificulty, row.dificultyAfter);
    EXPECT_EQ(r.box, row.box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceResultTable,
    ::testing::Values(
        // A win: 2000 for the place, difficulty up by 0.5 but never past 2.
        Row{"187000/1345.9/false", 1, 0, 1.0f, "3:7", "1345", 2000, 3345, 334, 3, 1.5f, false},
        Row{"60000/0/TRUE", 1, 0, 2.0f, "1:0", "0", 2000, 2000, 200, 2, 2.0f, true},
        // Second and third leave the difficulty alone.
        Row{"90000/300/False", 2, 42, 0.5f, "1:30", "300", 1000, 1342, 134, 1, 0.5f, false},
        Row{"90000/300/false", 3, 0, 0.5f, "1:30", "300", 500, 800, 80, 0, 0.5f, false},
        // Fourth and worse: no place score, difficulty down by 0.5 but never below -1.
        Row{"90000/1000/false", 4, 0, -1.0f, "1:30", "1000", 0, 1000, 100, 1, -1.0f, false},
        Row{"90000/999/false", 8, 0, 0.0f, "1:30", "999", 0, 999, 100, 0, -0.5f, false},
        // Over 60 minutes shows "late" and "0", but the time score still counts.
        Row{"3725000/150/false", 5, 0, 0.0f, "late", "0", 0, 150, 15, 0, -0.5f, false},
        Row{"3659000/150/false", 5, 0, 0.0f, "60:59", "150", 0, 150, 15, 0, -0.5f, false},
        // A time no integer holds (a damaged answer) is late too, not an overflowing cast.
        Row{"1e300/150/false", 5, 0, 0.0f, "late", "0", 0, 150, 15, 0, -0.5f, false},
        // Rewards round halves to even; stars stop at five.
        Row{"60000/345/false", 1, 0, 0.0f, "1:0", "345", 2000, 2345, 234, 2, 0.5f, false},
        Row{"60000/355/false", 1, 0, 0.0f, "1:0", "355", 2000, 2355, 236, 2, 0.5f, false},
        Row{"60000/350/false", 1, 0, 0.0f, "1:0", "350", 2000, 2350, 235, 2, 0.5f, false},
        Row{"60000/3999/false", 1, 0, 0.0f, "1:0", "3999", 2000, 5999, 600, 5, 0.5f, false},
        Row{"60000/5200/false", 1, 0, 0.0f, "1:0", "5200", 2000, 7200, 720, 5, 0.5f, false}));

TEST(RaceAnswer, MalformedAnswersCountAsNoAnswer) {
    for (const char* bad : {"", "95000/12", "95000/12/maybe", "x/12/true", "95000/1e12/true", "-5/12/true",
                            "95000/nan/true", "95000/ 12/true"})
        EXPECT_FALSE(parseRaceAnswer(bad)) << '"' << bad << '"';
}

}  // namespace
}  // namespace dh
