#include "vehicles/car_variables.h"

#include <gtest/gtest.h>

#include "vehicles/candidates.h"
#include "vehicles/support/race_track.h"

namespace dh {
namespace {

using test::RaceTrack;
using test::Section;

struct CarState : testing::Test {
    RaceTrack track;
    Section start;
    void SetUp() override { start = track.addSection(0.0f); }
    void move(CarVariables* car, const Vec3& by) { car->transform().translate(by); }
};

TEST_F(CarState, StartAppliesTheLevelToSpeedCapAndSteering) {
    struct Case {
        float level, maxVelocity, angVelocity;
    };
    // Asset: cap 9, steering 6, escalation 0.2.
    const Case cases[] = {{1, 9.0f, 6.0f}, {4, 10.5f, 6.6f}, {10, 13.5f, 7.8f}};
    for (const Case& c : cases) {
        CarVariables* car = track.addCar(start, 0, 0, 9.0f, 6.0f);
        car->escalateAV = 0.2f;
        car->level = c.level;
        car->StartCar();
        EXPECT_FLOAT_EQ(car->maxVelocity, c.maxVelocity) << "level " << c.level;
        EXPECT_FLOAT_EQ(car->AngVelocity, c.angVelocity) << "level " << c.level;
        EXPECT_TRUE(car->onFloor && car->wasOnFloor);
    }
}

TEST_F(CarState, StuckCheckWrecksACarThatHasNotMovedAlongBothAxes) {
    struct Case {
        Vec3 push;  // applied 3.9 s after the start
        bool wrecked;
    };
    const Case cases[] = {
        {Vec3(0.0f), true},
        {Vec3(0.09f, 0.0f, 0.09f), true},
        {Vec3(0.1f, 0.0f, 0.0f), false},   // x alone is enough
        {Vec3(0.0f, 0.0f, -0.15f), false},  // so is z
        {Vec3(0.0f, 5.0f, 0.0f), true},    // height does not count
    };
    for (const Case& c : cases) {
        CarVariables* car = track.addCar(start, 0, -5);
        car->StartCar();
        track.world.runFor(3.9);
        move(car, c.push);
        track.world.runFor(0.15);  // the first test at 4 s
        EXPECT_EQ(car->respawning, c.wrecked) << c.push.x << "," << c.push.y << "," << c.push.z;
        car->gameObject().setActive(false);
    }
}

TEST_F(CarState, ACarThatStopsIsWreckedWithinHalfASecond) {
    CarVariables* car = track.addCar(start, 0, -5);
    car->StartCar();
    // Drives 1 unit per 0.1 s until 6 s, then stands still.
    const double t0 = track.world.now();
    while (track.world.now() - t0 < 6.0) {
        track.world.runFor(0.02);
        move(car, Vec3(0.0f, 0.0f, 0.2f));
    }
    EXPECT_FALSE(car->respawning);
    const double stop = track.world.now();
    ASSERT_TRUE(track.world.runUntil([&] { return car->respawning; }, 1.0));
    EXPECT_LE(track.world.now() - stop, 0.5 + 1e-9);
    EXPECT_GE(track.world.now() - stop, 0.1 - 1e-9);
}

TEST_F(CarState, CarsWreckedTogetherReappearApartAtThePointsInTurn) {
    // Three wrecked at once, a fourth 3 s later: (seconds to reappear, respawn point).
    CarVariables* cars[4];
    for (int i = 0; i < 4; ++i) {
        cars[i] = track.addCar(start, static_cast<float>(i) * 5.0f, -20.0f);
        cars[i]->StartCar();
    }
    track.settle();
    const double t0 = track.world.now();
    for (int i = 0; i < 3; ++i) cars[i]->destroyCar();
    struct Expect {
        double at;
        int point;
    };
    const Expect expect[] = {{2.0, 0}, {4.0, 1}, {6.0, 2}, {3.0 + 5.0, 0}};
    double reappeared[4] = {-1, -1, -1, -1};
    track.world.runUntil(
        [&] {
            const double t = track.world.now() - t0;
            if (t >= 3.0 && !cars[3]->respawning && reappeared[3] < 0) cars[3]->destroyCar();
            for (int i = 0; i < 4; ++i)
                if (reappeared[i] < 0 && cars[i]->respawning && cars[i]->wheels->activeSelf()) reappeared[i] = t;
            return reappeared[3] >= 0;
        },
        20.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(reappeared[i], expect[i].at, 1e-9) << "car " << i;
        const Vec3 spawn = start.spawns->checkPoints[static_cast<std::size_t>(expect[i].point)]->position();
        EXPECT_EQ(cars[i]->transform().position(), spawn) << "car " << i;
    }
}

TEST_F(CarState, RespawnRestoresTheCarAndResumesTheStuckCheckLater) {
    CarVariables* car = track.addCar(start, 0, -20);
    car->carloot = CarLoot::ammunition;
    car->target = nullptr;
    car->StartCar();
    track.settle();
    track.world.runFor(1.0);
    car->destroyCar();
    EXPECT_TRUE(car->justJump);
    EXPECT_FALSE(car->wheels->activeSelf());
    EXPECT_TRUE(car->explosion->activeSelf());
    EXPECT_EQ(car->carloot, CarLoot::empty);  // the held power is lost
    car->destroyCar();                        // a second wreck while wrecked changes nothing
    track.world.runFor(2.0);
    // Moved: restored, heading for a lane of the section, still counted as respawning for 2 s.
    EXPECT_TRUE(car->wheels->activeSelf());
    EXPECT_FALSE(car->explosion->activeSelf());
    EXPECT_FALSE(car->justJump);
    EXPECT_NE(car->target, nullptr);
    EXPECT_TRUE(car->respawning);
    track.world.runFor(2.0);
    EXPECT_FALSE(car->respawning);
    // The stuck check resumes 4 s after that, against where the respawn left the car.
    track.world.runFor(3.9);
    EXPECT_FALSE(car->respawning);
    track.world.runFor(0.2);
    EXPECT_TRUE(car->respawning);
    // One wreck, one respawn: the stagger clock was advanced once.
    EXPECT_EQ(start.spawns->point, 1);
}

TEST_F(CarState, FinishedCarIsNotWreckedAndLeavesTheTrackFourSecondsLater) {
    CarVariables* car = track.addCar(start, 0, 0);
    car->StartCar();
    auto* goal = track.world.createObject("goal")->addComponent<Candidates>();  // any component to run it
    goal->startRoutine(car->FinishRace());
    car->destroyCar();
    EXPECT_FALSE(car->respawning);
    track.world.runFor(3.99);
    EXPECT_TRUE(car->gameObject().activeSelf());
    track.world.runFor(0.02);
    EXPECT_FALSE(car->gameObject().activeSelf());
}

TEST_F(CarState, ContactWithAnotherCarChangesTheCapOnceUntilEitherContactEnds) {
    struct Case {
        Vec3 other;  // where the other car is, relative to this one (heading +z)
        float cap;   // while touching
    };
    const Case cases[] = {
        {Vec3(0.0f, 0.0f, 2.0f), 8.5f},   // ran into the back of a car ahead
        {Vec3(2.0f, 0.0f, 0.0f), 8.5f},   // exactly beside counts as ahead (90 degrees)
        {Vec3(0.5f, 0.0f, -2.0f), 9.5f},  // pushed from behind
    };
    for (const Case& c : cases) {
        CarVariables* car = track.addCar(start, 0, 0);
        car->StartCar();
        CarVariables* a = track.addCar(start, c.other.x, c.other.z);
        CarVariables* b = track.addCar(start, 0, -3);
        car->collisionBegin(a->gameObject());
        EXPECT_FLOAT_EQ(car->maxVelocity, c.cap);
        car->collisionBegin(b->gameObject());  // a second car at the same time: nothing more
        EXPECT_FLOAT_EQ(car->maxVelocity, c.cap);
        car->collisionEnd(b->gameObject());  // either contact ending restores the cap in full
        EXPECT_FLOAT_EQ(car->maxVelocity, 9.0f);
        EXPECT_EQ(car->velVariation, 0.0f);
        car->collisionEnd(a->gameObject());
        EXPECT_FLOAT_EQ(car->maxVelocity, 9.0f);
        for (CarVariables* x : {car, a, b}) x->gameObject().setActive(false);
    }
}

using Sounds = std::vector<std::pair<std::string, float>>;

TEST_F(CarState, ContactsByTagAndTheCrashCooldown) {
    CarVariables* car = track.addCar(start, 0, 0);
    car->StartCar();
    GameObject* wall = track.world.createObject("wall");
    wall->setTag("obstacle");
    GameObject* road = track.world.createObject("road");
    road->setTag("road");
    GameObject* below = track.world.createObject("below");
    below->setTag("bottom");

    car->onFloor = false;
    car->collisionBegin(*road);  // the road counts only while on the floor
    EXPECT_FALSE(car->crashO);
    car->collisionBegin(*wall);
    EXPECT_TRUE(car->crashO);
    track.world.runFor(0.99);
    car->collisionBegin(*wall);  // less than 1 s later: silent
    EXPECT_TRUE(car->crashO);
    EXPECT_EQ(track.takeSounds(), (Sounds{{"crash", 0.7f}}));
    track.world.runFor(0.02);
    EXPECT_FALSE(car->crashO);
    EXPECT_FALSE(car->respawning);
    car->collisionBegin(*below);
    EXPECT_TRUE(car->respawning);
    EXPECT_EQ(track.takeSounds(), (Sounds{{"explosion", 0.8f}}));
}

TEST_F(CarState, FloorProbeLandingAndTheGroundBelowTheTrack) {
    CarVariables* car = track.addCar(start, 0, 0);
    car->StartCar();
    GameObject* road = track.world.createObject("road");
    road->setTag("road");
    car->floorResult(nullptr);
    EXPECT_FALSE(car->onFloor);
    car->floorResult(road);  // a landing suspends the probe for 1 s
    EXPECT_TRUE(car->onFloor && car->wasOnFloor && car->justJump);
    track.world.runFor(1.01);
    EXPECT_FALSE(car->justJump);

    // A wreck during that second keeps the probe off until the car has been moved.
    car->floorResult(nullptr);
    car->floorResult(road);
    track.world.runFor(0.5);
    GameObject* below = track.world.createObject("below");
    below->setTag("bottom");
    car->floorResult(below);
    EXPECT_TRUE(car->respawning);
    track.world.runFor(0.6);
    EXPECT_TRUE(car->justJump);
}

TEST_F(CarState, BoostsStackAndTheFlameStaysUntilTheLastEnds) {
    CarVariables* car = track.addCar(start, 0, 0);
    car->StartCar();
    car->changeVelocity(0.5f, 1.5f);
    track.world.runFor(1.0);
    car->changeVelocity(0.5f, 1.5f);
    EXPECT_FLOAT_EQ(car->maxVelocity, 10.0f);
    EXPECT_EQ(car->turbo1Count, 2);
    track.world.runFor(0.51);
    EXPECT_FLOAT_EQ(car->maxVelocity, 9.5f);
    EXPECT_TRUE(car->turbo1->activeSelf());
    track.world.runFor(1.0);  // 2.51 s after the first began
    EXPECT_FLOAT_EQ(car->maxVelocity, 9.0f);
    EXPECT_FALSE(car->turbo1->activeSelf());

    track.takeSounds();
    car->changeVelocityTurbo(2.0f, 1.5f);
    car->changeVelocityTurbo(0.0f, 2.0f);
    EXPECT_EQ(track.takeSounds(), (Sounds{{"turbo short", 2.0f}, {"turbo long", 2.0f}}));
    EXPECT_TRUE(car->turbo2->activeSelf());
    EXPECT_FLOAT_EQ(car->maxVelocity, 11.0f);
    track.world.runFor(1.51);
    EXPECT_TRUE(car->turbo2->activeSelf());
    EXPECT_FLOAT_EQ(car->maxVelocity, 9.0f);
    track.world.runFor(0.5);
    EXPECT_FALSE(car->turbo2->activeSelf());
}

TEST_F(CarState, NewWaypointAfterTheGateDelayOrKeptAsideDuringADetour) {
    Section next = track.addSection(50.0f);
    CarVariables* car = track.addCar(start, 0, 0);
    car->StartCar();
    Transform* lane = next.gate->points[1];
    // Bounds 50 and 150: after 0.50 s to 1.49 s.
    for (int run = 0; run < 20; ++run) {
        car->target = start.gate->points[0];
        const double t0 = track.world.now();
        next.gate->startRoutine(car->changeTarget(lane, next.spawns, 50, 150));
        EXPECT_EQ(car->checkPoint, next.spawns);  // the section changes at once
        ASSERT_TRUE(track.world.runUntil([&] { return car->target == lane; }, 2.0));
        const double waited = track.world.now() - t0;
        EXPECT_GE(waited, 0.5 - 1e-9);
        EXPECT_LE(waited, 1.49 + 1e-9);
    }
    // During a detour only the kept route waypoint moves on; distances measure to it.
    GameObject* pickup = track.world.createObject("pickup");
    pickup->transform().setPosition(Vec3(0.0f, 0.0f, 3.0f));
    car->targetAux = car->target;
    car->target = &pickup->transform();
    car->tempTarget = true;
    Transform* other = next.gate->points[2];
    next.gate->startRoutine(car->changeTarget(other, next.spawns, 0, 0));
    track.world.runFor(0.1);
    EXPECT_EQ(car->target, &pickup->transform());
    EXPECT_EQ(car->targetAux, other);
    EXPECT_FLOAT_EQ(car->getDistance(), glm::distance(car->transform().position(), other->position()));
}

TEST_F(CarState, RealTargetFreesTheMarkerAndReturnsToTheRoute) {
    CarVariables* car = track.addCar(start, 0, 0);
    Transform* route = car->target;
    GameObject* pickup = track.world.createObject("pickup");
    auto* marker = pickup->addComponent<Candidates>();
    marker->taken = true;
    car->realTarget();  // no temporary target: nothing happens
    EXPECT_EQ(car->target, route);
    car->targetAux = route;
    car->target = &pickup->transform();
    car->tempTarget = true;
    car->realTarget();
    EXPECT_EQ(car->target, route);
    EXPECT_FALSE(car->tempTarget);
    EXPECT_FALSE(marker->taken);
}

TEST_F(CarState, ShotFromRouteModeReturnsToTheRouteWaypointAtOnce) {
    CarVariables* car = track.addCar(start, 0, 0);
    CarVariables* enemy = track.addCar(start, 0, 10);
    car->StartCar();
    Transform* route = car->target;
    car->carloot = CarLoot::ammunition;
    auto* shooter = track.world.createObject("driver")->addComponent<Candidates>();
    shooter->startRoutine(car->changeTargetShoot(&enemy->transform()));
    EXPECT_EQ(car->target, &enemy->transform());
    EXPECT_EQ(car->carloot, CarLoot::empty);
    EXPECT_TRUE(car->tempTarget && car->aiming);
    // A gate passed while aiming moves the kept waypoint on.
    Section next = track.addSection(30.0f);
    Transform* lane = next.gate->points[0];
    next.gate->startRoutine(car->changeTarget(lane, next.spawns, 0, 0));
    track.world.runFor(0.45);
    EXPECT_EQ(car->target, &enemy->transform());
    EXPECT_NE(route, lane);
    // Fired within 0.5 s to 1.1 s; the waypoint returns with the shot.
    ASSERT_TRUE(track.world.runUntil([&] { return !car->aiming; }, 0.7));
    EXPECT_EQ(car->target, lane);
    EXPECT_FALSE(car->tempTarget);
}

TEST_F(CarState, EngineFadeInRestartsTwentyTimes) {
    CarVariables* car = track.addCar(start, 0, 0);
    car->player = true;
    car->StartCar();
    // Restart k (0..19) at 0.2 k s with volume 0.005 k; the call after the last one stops.
    track.world.runFor(3.7);
    EXPECT_TRUE(car->isInvoking("playSound"));
    EXPECT_NEAR(car->volumen, 0.095f, 1e-6f);
    move(car, Vec3(1.0f, 0.0f, 0.0f));  // not stuck at the first check
    track.world.runFor(0.4);
    EXPECT_FALSE(car->isInvoking("playSound"));
    EXPECT_NEAR(car->volumen, 0.1f, 1e-6f);
    const Sounds restarts = track.takeSounds();
    ASSERT_EQ(restarts.size(), 20u);
    for (std::size_t k = 0; k < restarts.size(); ++k) {
        EXPECT_EQ(restarts[k].first, "motor");
        EXPECT_NEAR(restarts[k].second, 0.005f * static_cast<float>(k), 1e-6f);
    }
    EXPECT_TRUE(car->audioSourceMotor->isPlaying());  // looping at 0.095
}

}  // namespace
}  // namespace dh
