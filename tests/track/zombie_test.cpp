// Zombies on a baked floor, their spawners and the activation triggers.
#include "track/zombie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/animator.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/capsule_collider.h"
#include "track/active_spawner.h"
#include "track/spawner.h"
#include "track/support/track_world.h"
#include "vehicles/candidates.h"

namespace dh {
namespace {

// Gives each test a race with a navigable floor, plus ways to make a zombie directly or through a
// spawner. The splat count spans the zombies of one test.
struct Zombies : testing::Test {
    test::TrackWorld t;
    int splats = 0;

    void SetUp() override {
        auto& nav = NavigationSystem::install(t.world);
        GameObject* floor = t.world.createObject("road");
        // The box is 1 unit thick and centred at -0.5, so its top is at y = 0, where the zombies
        // and cars are placed.
        floor->transform().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        auto* box = floor->addComponent<BoxCollider>();
        box->setSize(Vec3(60.0f, 1.0f, 60.0f));
        box->setWalkable(true);
        // Baking comes last because it needs the floor to be there and marked walkable; without a
        // baked floor the agents have nothing to walk on.
        ASSERT_TRUE(nav.bake());
    }

    // Returns a recipe that builds a fresh zombie on each call. It captures the fixture to count
    // splats, so it must not outlive the test.
    Template model() {
        return [this](World& w) {
            GameObject* o = w.createObject("zombie");
            o->setTag("hit");
            o->addComponent<CapsuleCollider>()->setTrigger(true);
            o->addComponent<NavAgent>()->speed = 0.5f;
            o->addComponent<Animator>();
            o->addComponent<AudioSource>();
            o->addComponent<Candidates>();
            auto* z = o->addComponent<zombie>();
            z->visual = w.createObject("visual", o);
            z->blood = [this](World& ww) {
                ++splats;
                return ww.createObject("blood");
            };
            z->bloodSound = {test::testClip("hit1"), test::testClip("hit2"), test::testClip("hit3")};
            return o;
        };
    }
    spawner* spawnerAt(const Vec3& p, GameObject* parent = nullptr) {
        GameObject* o = t.world.createObject("spawner", parent);
        o->transform().setPosition(p);
        auto* s = o->addComponent<spawner>();
        s->zombies = {model()};
        return s;
    }
    zombie* standing(const Vec3& p) {
        GameObject* o = t.world.instantiate(model(), p, Quat(1, 0, 0, 0));
        // Gives the zombie's components time to start before the test reads its animator or calls
        // its hook.
        t.settle();
        return o->getComponent<zombie>();
    }
};

TEST_F(Zombies, StandWholeSecondsAndShuffleAtMostOneUnit) {
    zombie* z = standing(Vec3(0.0f));
    std::set<int> pauses;
    Vec3 from = z->transform().position();
    int walks = 0;
    bool wasWalking = false;
    // Stops after 40 walks, or after 20000 x 0.05 = 1000 s of virtual time if the zombie walks too
    // seldom.
    for (int step = 0; step < 20000 && walks < 40; ++step) {
        t.world.runFor(0.05);
        const bool walking = z->animator->getBool(adminRace::walk);
        // The walk flag is sampled every 0.05 s, and only the change from standing to walking is
        // looked at, so each walk is counted once.
        if (walking && !wasWalking) {
            // Just set off: its destination is at most a unit away along each axis.
            EXPECT_LE(std::fabs(z->newPosition.x - from.x), 1.0f + 1e-4f);
            EXPECT_LE(std::fabs(z->newPosition.z - from.z), 1.0f + 1e-4f);
            ++walks;
        }
        if (!walking) from = z->transform().position();  // where it stands before the next walk
        // The opposite change: the zombie has just stopped, and time now holds the length of the
        // pause that begins.
        if (!walking && wasWalking) {
            // Stored in tenths, so 5 s becomes 50 and 14 s becomes 140, the limits checked after
            // the loop.
            pauses.insert(static_cast<int>(z->time * 10.0f));
            EXPECT_EQ(z->time, std::floor(z->time));
        }
        wasWalking = walking;
    }
    EXPECT_GE(walks, 30);
    EXPECT_GE(*pauses.begin(), 50);
    EXPECT_LE(*pauses.rbegin(), 140);
    EXPECT_GE(pauses.size(), 5u) << "pauses vary from 5 to 14 s";
}

TEST_F(Zombies, ACarKillsItForABoostAndOnlyThePlayerScores) {
    struct Case {
        bool player;
        int points;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 42}}) {
        // The two cases stand 10 units apart, so the first car cannot meet the second zombie.
        zombie* z = standing(Vec3(c.player ? 5.0f : -5.0f, 0.0f, 0.0f));
        CarVariables* car = t.car(c.player ? 5.0f : -5.0f, -2.0f, c.player);
        const float cap = car->maxVelocity;
        const int before = t.race->score;
        z->onTriggerEnter(test::TrackWorld::body(car));
        // Repeated at once; a second kill would show in the tally, in the score and in the splat
        // count of 2 at the end.
        z->onTriggerEnter(test::TrackWorld::body(car));  // a dead zombie is met no more
        EXPECT_FALSE(z->alive);
        EXPECT_FALSE(z->visual->activeSelf());
        EXPECT_FALSE(z->gameObject().getComponent<Collider>()->enabled());
        EXPECT_FLOAT_EQ(car->maxVelocity, cap + 1.0f);
        EXPECT_EQ(car->tally.zombies, 1);
        t.world.runFor(1.0);
        EXPECT_EQ(t.race->score - before, c.points);
        // 2.05 s after the kill, just past the end of the boost.
        t.world.runFor(1.05);
        EXPECT_FLOAT_EQ(car->maxVelocity, cap) << "the boost lasts 2 s";
        EXPECT_FALSE(z->gameObject().destroyed()) << "hidden, not freed";
    }
    EXPECT_EQ(splats, 2);
}

TEST_F(Zombies, ASpawnerFillsOneTimeInThreeEmptyWithin1To1point9SecondsAndAUnit) {
    GameObject* group = t.world.createObject("spawners");
    spawner* s = spawnerAt(Vec3(10.0f, 0.0f, 10.0f), group);
    int empty = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        // Switching the group off empties the spawner and switching it on starts a new draw, so
        // one spawner serves all 300 rounds.
        group->setActive(false);
        EXPECT_FALSE(s->done);
        const double on = t.world.now();
        group->setActive(true);
        // The latest spawn comes at 1.9 s, so a spawner that is not done by 1.95 s has drawn to
        // stay empty this round.
        t.world.runUntil([&] { return s->done; }, 1.95);
        if (!s->done) {
            ++empty;
            continue;
        }
        const double after = t.world.now() - on;
        EXPECT_GE(after, 1.0 - 1e-6);
        EXPECT_LE(after, 1.9 + 1e-6);
        // The small offset guards against rounding: 1.2999999 would otherwise leave a remainder
        // near 0.1 instead of near 0.
        EXPECT_NEAR(std::fmod(after + 1e-6, 0.1), 0.0, 1e-4) << "tenths of a second";
        ASSERT_TRUE(s->zombie);
        EXPECT_EQ(s->zombie->origin, s);
        const Vec3 d = s->zombie->transform().position() - Vec3(10.0f, 0.0f, 10.0f);
        EXPECT_LE(std::fabs(d.x), 1.0f + 1e-3f);
        EXPECT_LE(std::fabs(d.z), 1.0f + 1e-3f);
    }
    // About 100 of the 300 rounds should be empty. The tolerance of 0.08 allows 76 to 124, roughly
    // three standard deviations.
    EXPECT_NEAR(static_cast<double>(empty) / rounds, 1.0 / 3.0, 0.08);
}

TEST_F(Zombies, SwitchingASpawnerOffKillsItsZombieAndAKillEmptiesIt) {
    GameObject* group = t.world.createObject("spawners");
    spawner* s = spawnerAt(Vec3(0.0f), group);
    ASSERT_TRUE(t.world.runUntil([&] {
        if (s->done) return true;
        if (t.world.now() > 1.95 && !s->done) group->setActive(false), group->setActive(true);
        return false;
    }, 60.0));
    // Kept so that the old zombie can still be examined after the spawner lets go of it; dead
    // zombies are hidden, not freed.
    zombie* z = s->zombie;
    group->setActive(false);
    EXPECT_FALSE(z->alive);
    EXPECT_FALSE(s->done);
    EXPECT_EQ(s->zombie, nullptr);
    group->setActive(true);
    ASSERT_TRUE(t.world.runUntil([&] { return s->done; }, 60.0 * 2));
    EXPECT_NE(s->zombie, z) << "a new zombie; the dead one stays hidden";
    EXPECT_FALSE(z->alive);
    t.settle();
    // The other way to empty a spawner: the zombie dies by a car while the group stays on, and its
    // spawner must drop it just the same.
    s->zombie->onTriggerEnter(test::TrackWorld::body(t.car(0.0f, 0.0f)));
    EXPECT_FALSE(s->done);
    EXPECT_EQ(s->zombie, nullptr);
}

TEST_F(Zombies, OnlyThePlayerSetsOffAnActivationTriggerAndTwiceWithinASecondRefreshesOnce) {
    GameObject* group = t.world.createObject("spawners");
    spawnerAt(Vec3(0.0f), group);
    auto* trigger = t.world.createObject("activeSpawner")->addComponent<ActiveSpawner>();
    // The trigger switches the whole group, so the spawner under it is turned off and on through
    // its parent.
    trigger->spawner = group;
    CarVariables* rival = t.car(2.0f, 0.0f);
    CarVariables* me = t.car(0.0f, 0.0f, true);
    int switchedOff = 0;
    bool wasOn = true;
    // Counts changes from on to off between samples, so it has to be called after each step that
    // could switch the group.
    auto watch = [&] {
        if (wasOn && !group->activeSelf()) ++switchedOff;
        wasOn = group->activeSelf();
    };
    trigger->onTriggerEnter(test::TrackWorld::body(rival));
    watch();
    EXPECT_EQ(switchedOff, 0) << "a computer car";
    trigger->onTriggerEnter(test::TrackWorld::body(me));
    watch();
    t.world.runFor(0.5);
    // Comes halfway through the off time. If it restarted the wait, the group would return at 1.5
    // s and the check after 1.01 s would fail.
    trigger->onTriggerEnter(test::TrackWorld::body(me));
    watch();
    // 0.5 + 0.49 = 0.99 s since the first pass, so the group must still be off; the next 0.02 s
    // bring it back.
    t.world.runFor(0.49);
    watch();
    EXPECT_FALSE(group->activeSelf());
    t.world.runFor(0.02);
    watch();
    EXPECT_TRUE(group->activeSelf()) << "back on 1 s after the first pass";
    EXPECT_FALSE(trigger->changin);
    EXPECT_EQ(switchedOff, 1);
}

}  // namespace
}  // namespace dh
