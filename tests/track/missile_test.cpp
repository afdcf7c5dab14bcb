// Missiles in the physics world: a kinematic capsule trigger flying along its local right.
#include "track/missile.h"

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/mesh_renderer.h"
#include "track/support/track_world.h"
#include "vehicles/objetive.h"

namespace dh {
namespace {

// Builds targets and missiles at the same height, y = 1, and lets the physics step bring them
// together; unlike the pickup tests, no trigger hook is called by hand.
struct Missiles : testing::Test {
    test::TrackWorld t;

    // A car body floating at z with its hit box, both as the car assets build them.
    CarVariables* target(float x, float z, bool player = false, bool hitBox = true) {
        CarVariables* car = t.car(x, z, player);
        car->transform().setPosition(Vec3(x, 1.0f, z));
        auto* body = car->gameObject().addComponent<Rigidbody>();
        // Without gravity the car hovers at the missile's height; there is no floor here to hold
        // it.
        body->setUseGravity(false);
        car->rigidBody = body;
        if (hitBox) {
            GameObject* hit = t.world.createObject("hitbox", &car->gameObject());
            hit->setTag("shot");
            // Links the hit box back to its car, since the box sits on a child object and not on
            // the car itself.
            hit->addComponent<objetive>()->carVar = car;
            auto* box = hit->addComponent<BoxCollider>();
            // 0.3 units larger than the 2 x 1.2 x 4 body in each direction.
            box->setSize(Vec3(2.3f, 1.5f, 4.3f));
            box->setTrigger(true);
        }
        return car;
    }

    // Fired from `from` (or from nowhere) at (x, 1, z) flying toward +z: local right = +z.
    missile* fire(float x, float z, CarVariables* from, bool player) {
        // The scope spans the whole build, so the sounds, origin and player flag assigned below
        // are in place when the missile starts.
        World::BuildScope scope(t.world);
        GameObject* o = t.world.createObject("Missile");
        o->transform().setPosition(Vec3(x, 1.0f, z));
        o->transform().setEulerAngles(Vec3(0.0f, 270.0f, 0.0f));
        auto* body = o->addComponent<Rigidbody>();
        body->setKinematic(true);
        auto* capsule = o->addComponent<CapsuleCollider>();
        // The missile flies along its local right, so the capsule has to lie along X to point the
        // way it travels.
        capsule->setDirection(CapsuleCollider::Axis::X);
        capsule->setRadius(0.3f);
        capsule->setHeight(1.6f);
        capsule->setTrigger(true);
        o->addComponent<AudioSource>();
        auto* m = o->addComponent<missile>();
        m->mesh = o->addComponent<MeshRenderer>();
        m->tail = t.world.createObject("tail", o);
        m->explosion = t.world.createObject("explosion", o);
        m->explosion->setActive(false);
        m->launchSound = test::testClip("launch");
        m->explosionSound = test::testClip("boom");
        m->origin = from;
        m->player = player;
        return m;
    }
};

TEST_F(Missiles, FliesAlongItsRightAt40AndExplodesAfter2SecondsInTheAir) {
    missile* m = fire(0.0f, 0.0f, nullptr, false);
    GameObject* o = &m->gameObject();
    t.world.runFor(1.0);
    EXPECT_NEAR(o->transform().position().z, 40.0f, 1.0f);
    EXPECT_NEAR(o->transform().position().x, 0.0f, 1e-3f);
    // 2.05 s in total, just past the 2 s of flight; 40 units a second for 2 s gives the 80 units
    // checked below.
    t.world.runFor(1.05);
    EXPECT_TRUE(m->destroyed);
    EXPECT_TRUE(m->explosion->activeSelf());
    EXPECT_FALSE(m->tail->activeSelf());
    EXPECT_FALSE(m->mesh->enabled());
    const float stop = o->transform().position().z;
    EXPECT_NEAR(stop, 80.0f, 1.0f) << "a range of 80 units";
    // Now 3.4 to 3.45 s after the explosion, shortly before the removal at 3.5 s. The next 0.2 s
    // cross that moment.
    t.world.runFor(3.4);
    EXPECT_FALSE(o->destroyed());
    EXPECT_EQ(o->transform().position().z, stop) << "it stopped where it exploded";
    const std::size_t alive = t.world.objectCount();
    t.world.runFor(0.2);
    // Compares object counts because the pointer must not be read once the object may have been
    // freed.
    EXPECT_LT(t.world.objectCount(), alive) << "removed 3.5 s after the explosion";
}

TEST_F(Missiles, WhatItMeetsOnTheWay) {
    // The flags set up the scene; explodes, wrecks and points are what must come of it. The rows
    // are positional, so a new field has to keep this order.
    struct Case {
        const char* what;
        bool firedByPlayer, targetIsPlayer, hitBox, wall, ownCarInTheWay;
        bool explodes, wrecks;
        int points;
    };
    const Case cases[] = {
        {"the player's missile at a computer car", true, false, true, false, false, true, true, 120},
        {"a computer car's missile at the player", false, true, true, false, false, true, true, 0},
        {"a car body without a hit box", true, false, false, false, false, false, false, 0},
        {"a wall", true, false, false, true, false, true, false, 0},
        {"its own car's hit box, then a car", true, false, true, false, true, true, true, 120},
    };
    // Lanes are 50 units apart and missiles fly straight along z, so cars and walls left over from
    // earlier cases are out of the way.
    float x = 0.0f;  // each case on a lane of its own
    for (const Case& c : cases) {
        x += 50.0f;
        // At z = 3 the shooter's hit box lies right in front of the missile, which starts at 0; at
        // -30 it is well behind it.
        CarVariables* shooter = target(x, c.ownCarInTheWay ? 3.0f : -30.0f, c.firedByPlayer, true);
        CarVariables* victim = target(x, 20.0f, c.targetIsPlayer, c.hitBox);
        if (c.wall) {
            GameObject* wall = t.world.createObject("wall");
            wall->setTag("obstacle");
            wall->transform().setPosition(Vec3(x, 1.0f, 12.0f));
            wall->addComponent<BoxCollider>()->setSize(Vec3(10.0f, 4.0f, 0.6f));
        }
        const int before = t.race->score;
        missile* m = fire(x, 0.0f, shooter, c.firedByPlayer);
        // One second covers 40 units, enough to pass both the wall at 12 and the victim at 20 if
        // nothing stops the missile.
        t.world.runFor(1.0);
        EXPECT_EQ(m->destroyed, c.explodes) << c.what;
        EXPECT_EQ(victim->respawning, c.wrecks) << c.what;
        EXPECT_FALSE(shooter->respawning) << c.what << ": never its own car";
        // The wall's near face is at 12 - 0.3 = 11.7 and the victim's hit box begins at 20 - 2.15
        // = 17.85. The tolerance of 3 accepts 8 to 14 for the wall and 17 to 23 for the car, so
        // the two outcomes cannot be confused.
        const float stop = c.wall ? 11.0f : 20.0f;
        if (c.explodes) {
            EXPECT_NEAR(m->transform().position().z, stop, 3.0f) << c.what;
        }
        // 2.5 s in total is beyond the flight time, so a missile that met nothing has also
        // exploded by then and must still bring no points.
        t.world.runFor(1.5);
        EXPECT_EQ(t.race->score - before, c.points) << c.what;
        EXPECT_EQ(shooter->tally.missileWrecks, c.wrecks ? 1 : 0) << c.what;
    }
}

}  // namespace
}  // namespace dh
