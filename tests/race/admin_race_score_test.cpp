#include <gtest/gtest.h>

#include <string>

#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

int shown(const RaceWorld& r) { return r.race->scoreText->text.empty() ? 0 : std::stoi(r.race->scoreText->text); }

// Runs frame by frame until `limit` seconds from now; fails on any jump of the shown value.
void watchCounter(RaceWorld& r, double limit) {
    int last = shown(r);
    const double end = r.world.now() + limit;
    while (r.world.now() < end) {
        r.world.runFrames(1);
        const int now = shown(r);
        ASSERT_GE(now, last);
        ASSERT_LE(now - last, 1) << "the counter jumped at " << r.world.now();
        last = now;
    }
}

TEST(PointsCounter, TwoEventsRunOneCountAtFiftyPointsASecond) {
    RaceWorld r;
    r.open();
    const double t0 = r.world.now();
    r.race->updateScore(42);
    watchCounter(r, 0.2);
    r.race->updateScore(120);
    EXPECT_EQ(r.race->score, 162);
    // 162 points at 0.02 s each: the last one shows 3.24 s after the first event, not before.
    watchCounter(r, 3.2 - (r.world.now() - t0));
    EXPECT_LT(shown(r), 162);
    r.world.runUntil([&] { return shown(r) == 162; }, 0.1);
    EXPECT_NEAR(r.world.now() - t0, 3.24, 0.02);
    r.world.runFor(1.0);
    EXPECT_EQ(shown(r), 162);
    EXPECT_EQ(r.race->scoreAux, 162);
}

TEST(PointsCounter, PointsJustAfterTheLastStepDoNotStartASecondCount) {
    RaceWorld r;
    r.open();
    const double t0 = r.world.now();
    r.race->updateScore(10);
    // scoreAux has reached score; its last value is not yet shown.
    r.world.runUntil([&] { return r.race->scoreAux == 10; }, 1.0);
    ASSERT_LT(shown(r), 10);
    r.race->updateScore(10);
    r.world.runUntil([&] { return shown(r) == 20; }, 2.0);
    EXPECT_NEAR(r.world.now() - t0, 20 * adminRace::kCountStep, 0.02) << "two counts would have run at twice the rate";
}

}  // namespace
}  // namespace dh
