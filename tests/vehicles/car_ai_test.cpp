#include "vehicles/car_ai.h"

#include <gtest/gtest.h>

#include "content/cars/car_assets.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/wheel_collider.h"
#include "vehicles/candidates.h"
#include "vehicles/car_variables.h"

namespace dh {
namespace {

// A flat road, computer cars from the car assets standing on it facing +z, and pickups.
struct Road : testing::Test {
    World world{3};
    Transform* waypoint = nullptr;
    void SetUp() override {
        Physics::install(world);
        GameObject* ground = world.createObject("road");
        ground->setTag("road");
        ground->addComponent<MeshCollider>()->setMesh({{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}},
                                                      {0, 2, 1, 0, 3, 2});
        waypoint = &world.createObject("waypoint")->transform();
        waypoint->setPosition(Vec3(0.0f, 0.0f, 100.0f));
    }
    CarAI* car(const Vec3& at, float heading = 0.0f, int model = 0) {
        GameObject* o = world.instantiate(raceCarTemplate(model, false), at, eulerToQuat(Vec3(0.0f, heading, 0.0f)));
        auto* state = o->getComponent<CarVariables>();
        state->target = waypoint;
        auto* ai = o->getComponent<CarAI>();
        ai->carVar = state;
        return ai;
    }
    // A pickup `distance` metres from the car's front ray origin, `angle` degrees to the right.
    Candidates* pickup(const CarAI* ai, float distance, float angle, float radius = 0.1f) {
        const Transform& origin = *ai->carVar->rayOrigin1;
        const Vec3 dir = glm::angleAxis(glm::radians(angle), kUp) * origin.forward();
        GameObject* p = world.createObject("pickup");
        p->setTag("hit");
        p->transform().setPosition(origin.position() + dir * distance);
        auto* s = p->addComponent<SphereCollider>();
        s->setTrigger(true);
        s->setRadius(radius);  // small by default: the fan's rays lie 0.35 m apart at 8 m
        return p->addComponent<Candidates>();
    }
    void settle() { world.runFor(0.05); }
};

TEST_F(Road, SearchClaimsTheFirstFreePickupFarEnoughAlongTheFan) {
    struct Case {
        bool curving;
        float distance, angle;  // from the front ray origin
        bool claimed;
        float radius = 0.1f;
    };
    const Case cases[] = {
        {false, 8.0f, 0.0f, true},   {true, 8.0f, 0.0f, true},
        {false, 8.0f, 7.5f, true},   {true, 8.0f, 7.5f, false},   // curves cast only 0, +-2.5, +-5
        {false, 8.0f, -12.5f, true}, {false, 8.0f, 15.0f, false},  // +-15 and +-17.5 are never cast
        {true, 8.0f, -5.0f, true},
        {false, 12.0f, 0.0f, false},  // beyond the ray length (10 before the first gate)
        {false, 11.5f, 0.0f, true, 2.0f},  // its centre beyond it, its near side within
    };
    for (const Case& c : cases) {
        CarAI* ai = car(Vec3(0.0f));
        ai->carVar->curving = c.curving;
        Candidates* marker = pickup(ai, c.distance, c.angle, c.radius);
        settle();
        ai->findTarget();
        EXPECT_EQ(marker->taken, c.claimed) << c.curving << " " << c.distance << " at " << c.angle;
        if (c.claimed) {
            EXPECT_EQ(marker->carAi, ai);
            EXPECT_EQ(ai->carVar->target, &marker->transform());
            EXPECT_EQ(ai->carVar->targetAux, waypoint);
            EXPECT_TRUE(ai->carVar->tempTarget && ai->checkDist);
        } else {
            EXPECT_EQ(ai->carVar->target, waypoint);
            EXPECT_FALSE(ai->checkDist);
        }
        ai->gameObject().setActive(false);
        marker->gameObject().setActive(false);
    }
}

TEST_F(Road, MinimumDistanceIsMeasuredFromTheCarAndDependsOnTheSection) {
    // 2.8 m from the car's position: enough on a straight (2.5), too close in a curve (3).
    for (bool curving : {false, true}) {
        CarAI* ai = car(Vec3(0.0f));
        ai->carVar->curving = curving;
        const float ahead = 2.8f - ai->carVar->rayOrigin1->localPosition().z;  // origin sits ahead of the centre
        Candidates* marker = pickup(ai, ahead, 0.0f);
        settle();
        ai->findTarget();
        EXPECT_EQ(marker->taken, !curving) << curving;
        ai->gameObject().setActive(false);
        marker->gameObject().setActive(false);
    }
}

TEST_F(Road, AClaimedPickupIsLeftToItsDriver) {
    CarAI* first = car(Vec3(0.0f));
    CarAI* second = car(Vec3(0.0f, 0.0f, -20.0f));
    second->carVar->rayLength = 40.0f;
    Candidates* marker = pickup(first, 8.0f, 0.0f);
    settle();
    first->findTarget();
    second->findTarget();
    EXPECT_EQ(marker->carAi, first);
    EXPECT_EQ(second->carVar->target, waypoint);
    // Someone collects it: its driver gives up at once and searches again shortly.
    first->stopCheking();
    EXPECT_FALSE(marker->taken);
    EXPECT_EQ(first->carVar->target, waypoint);
    EXPECT_FALSE(first->checkDist);
    EXPECT_TRUE(first->isInvoking("findTarget"));
}

TEST_F(Road, TemporaryTargetCountsAsPassedWithinTheTolerance) {
    // Approach axis and side come from where the target lay when it was claimed.
    struct Case {
        Vec3 target;  // relative to the car at the claim
        Vec3 car;     // where the car is when tested
        bool passed;
    };
    const float e = 1.0f;
    const Case cases[] = {
        {Vec3(0, 0, 10), Vec3(0, 0, 8.9f), false}, {Vec3(0, 0, 10), Vec3(3, 0, 9.1f), true},
        {Vec3(0, 0, -10), Vec3(0, 0, -8.9f), false}, {Vec3(0, 0, -10), Vec3(0, 0, -9.1f), true},
        {Vec3(10, 0, 2), Vec3(9.1f, 0, 0), true},  {Vec3(-10, 0, 2), Vec3(-8.9f, 0, 0), false},
    };
    for (const Case& c : cases) {
        CarAI* ai = car(Vec3(0.0f));
        ai->carVar->error = e;
        GameObject* t = world.createObject("target");
        t->transform().setPosition(c.target);
        ai->carVar->targetAux = waypoint;
        ai->carVar->target = &t->transform();
        ai->carVar->tempTarget = true;
        ai->getAxis(c.target);
        ai->checkDist = true;
        ai->transform().setPosition(c.car);
        ai->checkDistance();
        EXPECT_EQ(ai->carVar->target == waypoint, c.passed) << c.target.x << "," << c.target.z;
        EXPECT_EQ(ai->checkDist, !c.passed);
        ai->gameObject().setActive(false);
    }
}

TEST_F(Road, OilGoesDownOnlyForACarCloseBehind) {
    struct Case {
        float gap;  // from the front ray origin back to the follower's hit box
        bool dropped;
    };
    const Case cases[] = {{3.0f, true}, {5.0f, false}};
    for (const Case& c : cases) {
        CarAI* ai = car(Vec3(0.0f));
        const float originZ = ai->carVar->rayOrigin1->position().z;
        CarAI* follower = car(Vec3(30.0f, 0.0f, 0.0f));
        GameObject* box = follower->gameObject().findChild("hitbox");
        const float front = box->getComponent<BoxCollider>()->size().z / 2.0f + box->transform().localPosition().z;
        follower->transform().setPosition(Vec3(0.0f, 0.0f, originZ - c.gap - front));
        ai->carVar->carloot = CarLoot::oil;
        settle();
        ai->power();
        EXPECT_EQ(ai->carVar->carloot == CarLoot::empty, c.dropped) << c.gap;
        ai->gameObject().setActive(false);
        follower->gameObject().setActive(false);
    }
}

TEST_F(Road, MissileAimAtACarAheadThenBackToTheRoute) {
    CarAI* ai = car(Vec3(0.0f));
    CarAI* enemy = car(Vec3(0.0f, 0.0f, 15.0f));
    ai->carVar->carloot = CarLoot::ammunition;
    settle();
    ai->power();
    EXPECT_EQ(ai->carVar->carloot, CarLoot::empty);
    EXPECT_EQ(ai->carVar->target, &enemy->gameObject().findChild("hitbox")->transform());
    EXPECT_TRUE(ai->shooting);
    // The search pauses while aiming; the route waypoint is back as soon as the shot is fired.
    ai->findTarget();
    EXPECT_FALSE(ai->checkDist);
    ASSERT_TRUE(world.runUntil([&] { return !ai->carVar->aiming; }, 1.2));
    EXPECT_EQ(ai->carVar->target, waypoint);
    EXPECT_FALSE(ai->carVar->tempTarget);
}

TEST_F(Road, SteeringByWheelsFarToTheSideAndByTheBodyNearlyAhead) {
    struct Case {
        Vec3 target;  // relative to a car at the origin heading +z
        float speed;
        float wheels;       // expected steer angle
        bool bodyTurns;
    };
    const Case cases[] = {
        {Vec3(6.01f, 0, 20), 5.0f, 8.0f, false}, {Vec3(-6.01f, 0, 20), 5.0f, -8.0f, false},
        {Vec3(6.0f, 0, 20), 5.0f, 0.0f, true},   {Vec3(3.0f, 0, 20), 1.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        CarAI* ai = car(Vec3(0.0f));
        CarVariables* v = ai->carVar;
        v->AngVelocity = 8.0f;
        v->bonusAngVelocity = 0.0f;
        v->typeCurve = 1.0f;
        v->onFloor = true;
        GameObject* t = world.createObject("target");
        t->transform().setPosition(c.target);
        v->target = &t->transform();
        settle();
        v->rigidBody->setVelocity(Vec3(0.0f, 0.0f, c.speed));
        const float before = ai->transform().eulerAngles().y;
        ai->HandleSteering();
        EXPECT_FLOAT_EQ(ai->currentSteerAngle, c.wheels) << c.target.x;
        EXPECT_FLOAT_EQ(ai->frontLeftWheel->steerAngle, c.wheels);
        EXPECT_EQ(ai->transform().eulerAngles().y != before, c.bodyTurns) << c.target.x;
        ai->gameObject().setActive(false);
    }
}

TEST_F(Road, AStunnedCarNeitherSteersNorCorrectsItself) {
    CarAI* ai = car(Vec3(0.0f), 195.0f);
    CarVariables* v = ai->carVar;
    v->angleMin = 90.0f;
    v->angleMax = 180.0f;
    v->onFloor = false;
    ai->transform().setEulerAngles(Vec3(30.0f, 190.0f, 15.0f));
    v->oil = true;
    ai->HandleSteering();
    EXPECT_NEAR(ai->transform().eulerAngles().y, 190.0f, 1e-3f);
    EXPECT_NEAR(ai->transform().eulerAngles().x, 30.0f, 1e-3f);
    // Once the stun is over: pulled into the corridor, levelled, roll 0.
    v->oil = false;
    v->target = nullptr;
    ai->HandleSteering();
    const Vec3 e = ai->transform().eulerAngles();
    EXPECT_NEAR(e.y, 180.0f, 1e-3f);
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace dh
