/*
 * Checks an oil slick from the drop to its removal: the stun, the sounds and the points. The
 * fixture builds a slick owned by a given car, or by none, and enters its trigger by calling the
 * hook with a car's body. Recorded sounds are taken out as they are read, so a test empties them
 * before the step it wants to listen to.
 */
#include "track/oil.h"

#include <gtest/gtest.h>

#include "engine/render_model/mesh_renderer.h"
#include "track/support/track_world.h"

namespace dh {
namespace {

struct Slick : testing::Test {
    test::TrackWorld t;

    oil* drop(CarVariables* by) {
        World::BuildScope scope(t.world);  // fields first, as a template sets them
        GameObject* o = t.world.createObject("Oil");
        auto* box = o->addComponent<BoxCollider>();
        box->setTrigger(true);
        o->addComponent<MeshRenderer>();
        o->addComponent<AudioSource>();
        auto* s = o->addComponent<oil>();
        s->smoke = t.world.createObject("smoke", o);
        s->smoke->setActive(false);
        s->crashSound = test::testClip("crash");
        s->wheelsSound = test::testClip("skid");
        s->fallSound = test::testClip("drop");
        s->origin = by;
        // A slick may have no dropper; the null check makes it count as not the player's.
        s->player = by && by->player;
        return s;
    }
    void hit(oil* s, CarVariables* car) { s->onTriggerEnter(test::TrackWorld::body(car)); }
};

TEST_F(Slick, StunsExactlyOneCarFor4SecondsThenGoes) {
    CarVariables* dropper = t.car(0.0f, 0.0f);
    CarVariables* a = t.car(0.0f, -10.0f);
    CarVariables* b = t.car(2.0f, -10.0f);
    oil* s = drop(dropper);
    EXPECT_EQ(t.takeSounds(), (std::vector<std::pair<std::string, float>>{{"drop", 5.0f}}));
    GameObject* o = &s->gameObject();
    hit(s, a);
    // The first hit has already used up the slick, so this car must pass unharmed although no time
    // has gone by.
    hit(s, b);  // the same step
    EXPECT_TRUE(a->oil);
    EXPECT_TRUE(a->stuned->activeSelf());
    EXPECT_FALSE(b->oil) << "one car only";
    EXPECT_FALSE(o->getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(o->getComponent<Collider>()->enabled());
    EXPECT_TRUE(s->smoke->activeSelf());
    EXPECT_EQ(dropper->tally.slickStuns, 1);
    t.world.runFor(3.99);
    EXPECT_TRUE(a->oil);
    t.world.runFor(0.02);
    EXPECT_FALSE(a->oil);
    EXPECT_FALSE(a->stuned->activeSelf());
    EXPECT_FALSE(o->destroyed());
    const std::size_t alive = t.world.objectCount();
    // 3.99 + 0.02 + 1.0 = 5.01 s after the hit. The object may be freed by now, so the object
    // count is compared instead of reading it.
    t.world.runFor(1.0);
    EXPECT_LT(t.world.objectCount(), alive) << "removed 5 s after the hit";
}

TEST_F(Slick, TheSkidFadesBy0point02Every0point1Second) {
    oil* s = drop(nullptr);
    // Throws away the drop sound, so that the crash comes first in the list read below.
    t.takeSounds();
    hit(s, t.car(0.0f, -10.0f));
    const auto sounds = t.takeSounds();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], (std::pair<std::string, float>{"crash", 4.0f}));
    EXPECT_EQ(sounds[1].first, "skid");
    auto* source = s->gameObject().getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // Ten steps of 0.02 take the volume from 0.5 to 0.3; the extra 0.005 s makes sure that the
    // tenth step has run.
    t.world.runFor(1.005);
    EXPECT_NEAR(source->volume(), 0.3f, 1e-4f);
    // Reaching zero takes 0.5 / 0.02 = 25 steps, or 2.5 s. At about 3 s a fade without a floor
    // would be negative.
    t.world.runFor(2.0);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f) << "silent after 2.5 s, never below";
}

TEST_F(Slick, PointsOnlyForThePlayersSlickOnAComputerCar) {
    struct Case {
        bool playerDropped, playerHit;
        int points;
    };
    const Case cases[] = {{true, false, 120}, {true, true, 0}, {false, true, 0}, {false, false, 0}};
    CarVariables* me = t.car(0.0f, 0.0f, true);
    CarVariables* rival = t.car(5.0f, 0.0f);
    for (const Case& c : cases) {
        const int before = t.race->score;
        oil* s = drop(c.playerDropped ? me : rival);
        hit(s, c.playerHit ? me : rival);
        // Longer than the 4 s stun, so the same two cars are free again for the next case.
        t.world.runFor(4.5);
        EXPECT_EQ(t.race->score - before, c.points) << c.playerDropped << c.playerHit;
    }
}

}  // namespace
}  // namespace dh
