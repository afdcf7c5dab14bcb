// Whole laps on real physics: eight computer cars, and a person at the touch area, on a walled
// round track.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "vehicles/support/ring_track.h"

namespace dh {
namespace {

// Counts each car's wrecks while the race runs to `sections` for every car, or `limit` seconds.
struct Outcome {
    double seconds = 0.0;
    std::vector<int> wrecks;
    bool allDone = false;
};

Outcome runRace(test::RingTrack& ring, float sections, double limit) {
    Outcome out;
    out.wrecks.assign(ring.cars.size(), 0);
    std::vector<bool> wrecked(ring.cars.size(), false);
    const double t0 = ring.world.now();
    auto done = [&] {
        for (CarVariables* c : ring.cars)
            if (c->position < sections) return false;
        return true;
    };
    while (!done() && ring.world.now() - t0 < limit) {
        ring.world.runFor(0.1);
        for (std::size_t i = 0; i < ring.cars.size(); ++i) {
            if (ring.cars[i]->respawning && !wrecked[i]) ++out.wrecks[i];
            wrecked[i] = ring.cars[i]->respawning;
        }
    }
    out.seconds = ring.world.now() - t0;
    out.allDone = done();
    return out;
}

TEST(ComputerDriving, EightCarsOfEveryKindDriveTwoLaps) {
    struct Case {
        float radius;
        std::uint64_t seed;
    };
    const Case cases[] = {{30.0f, 1}, {30.0f, 2}, {30.0f, 3}, {45.0f, 1}, {45.0f, 2}};
    int model = 0;
    for (const Case& c : cases) {
        test::RingTrack ring(c.radius, 12, c.seed);
        for (int slot = 0; slot < 8; ++slot, model = (model + 5) % kCarCount)
            ring.addCar(model, slot, false, static_cast<float>(ring.world.random().range(1, 10)));
        ring.world.runFor(2.0);
        ring.release();
        // Two laps of 12 sections (plus the start line) at about 9 m/s is 30 to 50 s.
        const Outcome out = runRace(ring, 25.0f, 120.0);
        EXPECT_TRUE(out.allDone) << "radius " << c.radius << " seed " << c.seed;
        for (std::size_t i = 0; i < out.wrecks.size(); ++i)
            EXPECT_LE(out.wrecks[i], 3) << "car " << i << " radius " << c.radius << " seed " << c.seed;
    }
}

// A person at the touch area: looks 10 m ahead on the centre line and drags full left, full
// right or rests the finger, once per frame; the steering reads it every physics step.
struct Person : Component {
    CarController* pc = nullptr;
    test::RingTrack* ring = nullptr;
    float input = 0.0f;
    int steps = 0, squealing = 0;
    void update() override {
        const Vec3 p = pc->transform().position();
        const float phi = glm::degrees(std::atan2(p.z, -p.x));
        const Vec3 aim = ring->at(phi + glm::degrees(10.0f / ring->radius));
        const float lx = pc->transform().inverseTransformPoint(aim).x;
        input = lx > 0.5f ? 1.0f : lx < -0.5f ? -1.0f : 0.0f;
    }
    void fixedUpdate() override {
        pc->horizontalInput = input;
        pc->HandleMotor();
        pc->HandleSteering();
        ++steps;
        squealing += pc->sound;
    }
};

TEST(PlayerDriving, APersonCanDriveEveryCarRoundTheTightestCurve) {
    for (int n = 0; n < kCarCount; ++n)
        for (float level : {1.0f, 10.0f}) {
            test::RingTrack ring(30.0f, 12);
            CarVariables* car = ring.addCar(n, 1, true, level);
            ring.world.runFor(2.0);
            car->setEnabled(true);
            car->StartCar();
            auto* pc = car->gameObject().getComponent<CarController>();
            pc->carVar = car;
            auto* person = ring.world.createObject("person")->addComponent<Person>();
            person->pc = pc;
            person->ring = &ring;
            float off = 0.0f;
            int wrecks = 0;
            const double t0 = ring.world.now();
            while (car->position < 25.0f && ring.world.now() - t0 < 90.0) {
                ring.world.runFor(0.1);
                const Vec3 p = car->transform().position();
                off = std::max(off, std::fabs(glm::length(Vec3(p.x, 0.0f, p.z)) - ring.radius));
                wrecks += car->respawning;
            }
            EXPECT_EQ(car->position, 25.0f) << "car " << n << " level " << level;
            EXPECT_EQ(wrecks, 0) << "car " << n << " level " << level;
            EXPECT_LT(off, 6.0f) << "car " << n << " level " << level;  // stays off the walls
            // The tyres squeal in hard turns: most of the way round this ring at the top level's
            // speed, now and then at the first level's.
            const double share = static_cast<double>(person->squealing) / person->steps;
            if (level == 10.0f) {
                EXPECT_GT(share, 0.5) << "car " << n;
            } else {
                EXPECT_LT(share, 0.5) << "car " << n;
            }
        }
}

}  // namespace
}  // namespace dh
