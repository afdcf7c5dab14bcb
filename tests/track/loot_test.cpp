/*
 * Checks a pickup's whole cycle: who may take it, what the taker gets and when, and how it comes
 * back. The fixture builds one pickup with its trigger, visual, sound and effect, and the tests
 * enter the trigger by calling the hook directly with a car's body. Timed claims are checked just
 * before and just after the moment they name, on the world's virtual clock.
 */
#include "track/loot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/capsule_collider.h"
#include "track/support/track_world.h"
#include "vehicles/candidates.h"
#include "vehicles/car_ai.h"

namespace dh {
namespace {

struct Pickup : testing::Test {
    test::TrackWorld t;
    Loot* loot = nullptr;
    Collider* trigger = nullptr;
    Candidates* marker = nullptr;
    int effects = 0;

    void SetUp() override {
        GameObject* o = t.world.createObject("pickup");
        o->setTag("hit");
        o->transform().setPosition(Vec3(0.0f, 0.0f, 20.0f));
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->setTrigger(true);
        trigger = capsule;
        marker = o->addComponent<Candidates>();
        o->addComponent<AudioSource>();
        loot = o->addComponent<Loot>();
        loot->visual = t.world.createObject("visual", o);
        loot->lootSound = test::testClip("loot");
        // Stands in for the pickup effect and counts how often it is made, so a test can tell one
        // collection from two.
        loot->takeLoot = [this](World& w) {
            ++effects;
            return w.createObject("takeLoot");
        };
        // Lets the new components start before a test calls their hooks.
        t.settle();
    }
    void take(CarVariables* car) { loot->onTriggerEnter(test::TrackWorld::body(car)); }
};

TEST_F(Pickup, AComputerCarHoldsNothingFor2point5SecondsThenOneOfThePowers) {
    // Indexed by the numeric value of the power; slot 0 stays unused because an empty result ends
    // the test first.
    int seen[4] = {};
    for (int round = 0; round < 30; ++round) {
        CarVariables* car = t.car(0.0f, 18.0f);
        car->carloot = CarLoot::speed;  // a held power is replaced
        // Longer than the 4 s recharge, so the trigger taken in the previous round is enabled
        // again.
        t.world.runFor(4.1);            // the pickup is back
        ASSERT_TRUE(trigger->enabled() && loot->visual->activeSelf()) << "round " << round;
        take(car);
        EXPECT_FALSE(loot->visual->activeSelf());
        EXPECT_FALSE(trigger->enabled());
        t.world.runFor(2.49);
        EXPECT_EQ(car->carloot, CarLoot::speed) << "nothing changes before 2.5 s";
        // 2.49 + 0.02 = 2.51 s after the pickup, just past the 2.5 s wait.
        t.world.runFor(0.02);
        ASSERT_NE(car->carloot, CarLoot::empty);
        ++seen[static_cast<int>(car->carloot)];
        // Takes this round's car out of play, as the next one is placed at the same spot.
        car->gameObject().setActive(false);
    }
    EXPECT_GT(seen[1], 3);
    EXPECT_GT(seen[2], 3);
    EXPECT_GT(seen[3], 3);
    EXPECT_EQ(t.race->score, 0) << "computer cars score nothing";
}

TEST_F(Pickup, RechargesIn4SecondsAndTheFirstCarOfAStepTakesIt) {
    CarVariables* a = t.car(-1.0f, 18.0f);
    CarVariables* b = t.car(1.0f, 18.0f);
    take(a);
    // No time passes between the two calls, so the first one alone must shut the pickup: the
    // effect count stays 1 and the second car's tally stays 0.
    take(b);  // same physics step
    EXPECT_EQ(loot->carVariables, a);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(a->tally.pickups, 1);
    EXPECT_EQ(b->tally.pickups, 0);
    t.world.runFor(3.99);
    EXPECT_FALSE(trigger->enabled());
    t.world.runFor(0.02);
    EXPECT_TRUE(trigger->enabled());
    EXPECT_TRUE(loot->visual->activeSelf());
    take(b);
    EXPECT_EQ(loot->carVariables, b);
}

TEST_F(Pickup, ThePlayerGets42PointsAndTheRouletteAndOnlyCarsCollect) {
    CarVariables* me = t.car(0.0f, 18.0f, true);
    GameObject* stone = t.world.createObject("stone");
    stone->setTag("obstacle");
    loot->onTriggerEnter(*stone->addComponent<BoxCollider>());
    EXPECT_TRUE(trigger->enabled()) << "not a car";
    take(me);
    t.world.runFor(1.0);
    EXPECT_EQ(t.race->score, 42);
    // 1.0 + 2.1 = 3.1 s since the pickup, so even the longest roulette has ended.
    t.world.runFor(2.1);  // the longest roulette is 3.05 s
    EXPECT_NE(me->carloot, CarLoot::empty) << "the roulette gave a power";
    const auto sounds = t.takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), std::pair<std::string, float>("loot", 0.2f)), sounds.end());
}

TEST_F(Pickup, ADriverHeadingForItReturnsToItsRouteWhenAnotherCarTakesIt) {
    CarVariables* chaser = t.car(5.0f, 0.0f);
    auto* ai = chaser->gameObject().addComponent<CarAI>();
    ai->carVar = chaser;
    ai->setEnabled(false);  // no driving here, only its claim
    Transform* route = chaser->target;
    // Sets up both sides of a claim by hand: the car aims at the pickup with its route kept in
    // targetAux, and the marker names the driver. Taking the pickup has to undo both, or the
    // driver would go on chasing something that is gone.
    chaser->targetAux = route;
    chaser->target = &loot->transform();
    chaser->tempTarget = true;
    ai->checkDist = true;
    marker->taken = true;
    marker->carAi = ai;
    take(t.car(0.0f, 18.0f));
    EXPECT_FALSE(ai->checkDist);
    EXPECT_FALSE(chaser->tempTarget);
    EXPECT_EQ(chaser->target, route);
    EXPECT_FALSE(marker->taken);
    EXPECT_EQ(marker->carAi, nullptr);
}

}  // namespace
}  // namespace dh
