/*
 * Follows a power from the roulette that draws it to the tap that spends it. The link between the
 * two is the player's carloot, which stays empty while the icons roll and has to be set before a
 * tap does anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/race_world.h"

namespace dh {
namespace {

using testing::RaceWorld;

struct Power : ::testing::Test {
    RaceWorld r;
    void SetUp() override {
        r.open();
        r.startRace();
    }
};

TEST_F(Power, TheRouletteLeavesOnePowerAfterTwoToThreeSecondsWithItsIconInTheWindow) {
    // Several seeds, so the rule isn't tested on a single draw.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        r.world.random().seed(seed);
        CarVariables* me = r.race->player;
        // The pass before this one left a power in hand.
        me->carloot = CarLoot::empty;
        r.race->startRoutine(r.race->playerLoot());
        EXPECT_TRUE(r.race->bottonPower->activeSelf());
        // Never an empty frame: some icon is at least half in the window at every step.
        for (double t = 0.0; t < 1.9; t += 1.0 / 60.0) {
            float nearest = adminRace::kRoulettePlace;
            for (GameObject* icon : r.race->powers)
                nearest = std::min(nearest, std::abs(icon->transform().localPosition().y));
            // An icon at y 0 fills the window and one at kRoulettePlace is outside it, so half
            // that offset is the furthest the nearest icon may be.
            ASSERT_LE(nearest, 0.5f * adminRace::kRoulettePlace + 1e-3f) << "seed " << seed << " at " << t << " s";
            r.world.runFor(1.0 / 60.0);
        }
        EXPECT_EQ(me->carloot, CarLoot::empty) << "the loot is set only when the roulette stops";
        // About 1.9 s have passed, so this reaches 3.1 s, beyond the longest roll.
        r.world.runFor(1.2);
        ASSERT_NE(me->carloot, CarLoot::empty);
        const int icon = me->carloot == CarLoot::oil ? 0 : me->carloot == CarLoot::ammunition ? 1 : 2;
        EXPECT_NEAR(r.race->powers[static_cast<size_t>(icon)]->transform().localPosition().y, 0.0f, 1e-3f)
            << "the icon in the window is the power held";
    }
}

TEST_F(Power, ATapWithoutAPowerChangesNothingAndASpeedPowerFiresAtOnce) {
    CarVariables* me = r.race->player;
    r.race->bottonPower->setActive(true);
    me->carloot = CarLoot::empty;
    r.race->power();
    // Long enough to catch a wrong reaction: a power that fires hides the button within 0.15 s, as
    // checked below.
    r.world.runFor(0.3);
    EXPECT_TRUE(r.race->bottonPower->activeSelf());
    const float cap = me->maxVelocity;
    me->carloot = CarLoot::speed;
    r.race->power();
    r.world.runFor(0.05);
    EXPECT_GT(me->maxVelocity, cap) << "the turbo runs";
    r.world.runFor(0.1);
    EXPECT_FALSE(r.race->bottonPower->activeSelf());
    for (GameObject* icon : r.race->powers) EXPECT_FLOAT_EQ(icon->transform().localPosition().y, adminRace::kRoulettePlace);
}

}  // namespace
}  // namespace dh
