// Speed pads and ramp markers.
#include "track/speed.h"

#include <gtest/gtest.h>

#include "track/ramp.h"
#include "track/support/track_world.h"

namespace dh {
namespace {

// Pads here have no collider of their own; tests call the hook with the collider that would have
// entered.
struct Pads : testing::Test {
    test::TrackWorld t;
    Speed* pad(bool turbo) {
        auto* s = t.world.createObject(turbo ? "turboPad" : "speedPad")->addComponent<Speed>();
        s->turbo = turbo;
        return s;
    }
};

TEST_F(Pads, TheSamePadTwiceInARowBoostsOnce) {
    struct Case {
        const char* order;  // pads met, 1.6 s apart
        int boosts;
    };
    // Only a repeat of the last pad is refused. In "AABA" the first A boosts, the second does not,
    // then B and A both do, which makes 3.
    const Case cases[] = {{"AA", 1}, {"ABA", 3}, {"AABA", 3}, {"ABBA", 3}, {"AB", 2}};
    Speed* a = pad(false);
    Speed* b = pad(false);
    for (const Case& c : cases) {
        // A new car for each case starts with no pad remembered from the case before.
        CarVariables* car = t.car(0.0f, 0.0f);
        t.takeSounds();
        int boosts = 0;
        for (const char* p = c.order; *p; ++p) {
            (*p == 'A' ? a : b)->onTriggerEnter(test::TrackWorld::body(car));
            // The comparison adds 1 for each boost sound, so the sounds serve as the count of
            // boosts.
            for (const auto& s : t.takeSounds()) boosts += s.first == "boost";
            // Outlasts the 1.5 s boost, so a refused pad is refused for being the same one and not
            // because a boost is still running.
            t.world.runFor(1.6);
        }
        EXPECT_EQ(boosts, c.boosts) << c.order;
        car->gameObject().setActive(false);
    }
}

TEST_F(Pads, TurboPadAgainstTheSpeedPower) {
    struct Case {
        const char* what;
        float lasts;
        const char* sound;
    };
    for (const Case& c : {Case{"turbo pad", 1.5f, "turbo short"}, Case{"speed power", 2.0f, "turbo long"}}) {
        CarVariables* car = t.car(0.0f, 0.0f);
        const float cap = car->maxVelocity;
        t.takeSounds();
        // The duration also picks the way in: the shorter case drives over a turbo pad, the longer
        // one runs the car's own turbo routine with the speed power held.
        if (c.lasts < 2.0f) {
            pad(true)->onTriggerEnter(test::TrackWorld::body(car));
        } else {
            car->carloot = CarLoot::speed;
            car->startRoutine(car->turbo(0.0f));
        }
        t.world.runFor(0.05);
        EXPECT_FLOAT_EQ(car->maxVelocity, cap + 2.0f) << c.what;
        EXPECT_TRUE(car->turbo2->activeSelf()) << c.what;
        const auto sounds = t.takeSounds();
        ASSERT_FALSE(sounds.empty()) << c.what;
        EXPECT_EQ(sounds[0].first, c.sound) << c.what;
        // The three waits add up to 0.05 s before and 0.05 s after the end. For the turbo pad that
        // is 1.45 s, still fast, and 1.55 s, back at the old cap.
        t.world.runFor(c.lasts - 0.1);
        EXPECT_FLOAT_EQ(car->maxVelocity, cap + 2.0f) << c.what;
        t.world.runFor(0.1);
        EXPECT_FLOAT_EQ(car->maxVelocity, cap) << c.what;
        EXPECT_FALSE(car->turbo2->activeSelf()) << c.what;
        car->gameObject().setActive(false);
    }
}

TEST_F(Pads, ANormalPadGivesHalfAUnitFor1point5SecondsAndOnlyCarsUseIt) {
    CarVariables* car = t.car(0.0f, 0.0f);
    const float cap = car->maxVelocity;
    Speed* p = pad(false);
    // A collider on an untagged object must leave the pad untouched, seen by its car field staying
    // null.
    GameObject* ball = t.world.createObject("ball");
    p->onTriggerEnter(*ball->addComponent<BoxCollider>());
    EXPECT_EQ(p->carvariables, nullptr);
    p->onTriggerEnter(test::TrackWorld::body(car));
    EXPECT_FLOAT_EQ(car->maxVelocity, cap + 0.5f);
    EXPECT_EQ(car->speed, &p->gameObject());
    t.world.runFor(1.51);
    EXPECT_FLOAT_EQ(car->maxVelocity, cap);
}

TEST(RampMarkers, BeginSetsTheFlagAndEndClearsIt) {
    test::TrackWorld t;
    CarVariables* car = t.car(0.0f, 0.0f);
    auto* begin = t.world.createObject("rampBegin")->addComponent<Ramp>();
    begin->activate = true;
    // This marker keeps the default for activate, which is what makes it the one that clears the
    // flag.
    auto* end = t.world.createObject("rampEnd")->addComponent<Ramp>();
    begin->onTriggerEnter(test::TrackWorld::body(car));
    EXPECT_TRUE(car->ramp);
    EXPECT_EQ(begin->carvariables, car);
    GameObject* stone = t.world.createObject("stone");
    // Tried while the flag is set, so a marker that reacted to the stone would show by clearing
    // it.
    end->onTriggerEnter(*stone->addComponent<BoxCollider>());
    EXPECT_TRUE(car->ramp) << "only cars";
    end->onTriggerEnter(test::TrackWorld::body(car));
    EXPECT_FALSE(car->ramp);
}

}  // namespace
}  // namespace dh
