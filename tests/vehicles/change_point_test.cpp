#include "vehicles/change_point.h"

#include <gtest/gtest.h>

#include "vehicles/support/race_track.h"

namespace dh {
namespace {

using test::RaceTrack;
using test::Section;

TEST(CurveFactor, PerCarFactorOfACurveGate) {
    struct Case {
        float gate;
        int lane;
        float av;
        bool coin;
        float factor;
    };
    const Case cases[] = {
        {1.0f, 0, 8.0f, false, 0.75f},        // strong steering: 6 / AV
        {1.0f, 0, 5.0f, false, 1.0f},         // weak steering: 3 / (n + 3)
        {1.0f, 2, 5.0f, false, 0.6f},
        {1.0f, 1, 6.0f, true, 0.75f},         // AV 6 is still "weak"
        {1.0f, 1, 6.5f, true, 6.0f / 6.5f},   // between 6 and 7 a coin picks
        {1.0f, 1, 6.5f, false, 0.75f},
        {1.0f, 3, 7.0f, true, 6.0f / 7.0f},
        {0.9f, 0, 8.0f, false, 0.9f},         // other gates: factor * 8 / (n + 8)
        {0.9f, 1, 8.0f, false, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(changePoint::curveFactor(c.gate, c.lane, c.av, c.coin), c.factor)
            << c.gate << " lane " << c.lane << " AV " << c.av;
}

struct Gates : testing::Test {
    RaceTrack track;
    Section start, curve;
    CarVariables* ai = nullptr;
    CarVariables* player = nullptr;
    void SetUp() override {
        start = track.addSection(0.0f);
        curve = track.addSection(40.0f, 3);
        curve.gate->curve = true;
        curve.gate->typeCurve = 1.0f;
        curve.gate->angleMin = 90.0f;
        curve.gate->angleMax = 180.0f;
        curve.gate->rayLength = 12.0f;
        curve.gate->bonusMin = 10.0f;
        curve.gate->bonusMax = 20.0f;
        ai = track.addCar(start, 0, 30, 9.0f, 5.0f);
        ai->help = 5.0f;
        player = track.addCar(start, 3, 30, 9.0f, 5.0f);
        player->player = true;
        track.settle();
    }
};

TEST_F(Gates, ANewSectionCountsOnceAndLoadsTheCarWithItsParameters) {
    curve.gate->enter(ai->gameObject());
    EXPECT_EQ(ai->position, 1.0f);
    EXPECT_EQ(ai->checkPoint, curve.spawns);
    EXPECT_TRUE(ai->curving);
    EXPECT_FLOAT_EQ(ai->typeCurve, 3.0f / (static_cast<float>(ai->numberPoint) + 3.0f));
    EXPECT_EQ(curve.gate->typeCurve, 1.0f);  // the gate keeps its own value
    EXPECT_EQ(ai->rayLength, 12.0f);
    EXPECT_GE(ai->bonusAngVelocity, 1.0f);
    EXPECT_LE(ai->bonusAngVelocity, 2.0f);
    // Computer cars get the corridor narrowed by their help; the player the gate's own.
    EXPECT_EQ(ai->angleMin, 85.0f);
    EXPECT_EQ(ai->angleMax, 175.0f);
    curve.gate->enter(player->gameObject());
    EXPECT_EQ(player->angleMin, 90.0f);
    EXPECT_EQ(player->angleMax, 180.0f);

    // The same gate again: no second count, same lane.
    const int lane = ai->numberPoint;
    for (int i = 0; i < 10; ++i) curve.gate->enter(ai->gameObject());
    EXPECT_EQ(ai->position, 1.0f);
    EXPECT_EQ(ai->numberPoint, lane);
    track.world.runFor(0.1);
    EXPECT_EQ(ai->target, curve.gate->points[static_cast<std::size_t>(lane)]);
}

TEST_F(Gates, TheStartGateDoesNotCountAndOtherObjectsAreIgnored) {
    start.gate->enter(ai->gameObject());
    EXPECT_EQ(ai->position, 0.0f);
    GameObject* box = track.world.createObject("box");
    box->addComponent<CarVariables>();  // a car state without the tag is no car
    curve.gate->enter(*box);
    EXPECT_EQ(box->getComponent<CarVariables>()->position, 0.0f);
}

TEST_F(Gates, ProbabilityIsOutOf101Draws) {
    struct Case {
        int probability;
        double low, high;  // share of 5000 entries that act
    };
    const Case cases[] = {{100, 1.0, 1.0}, {0, 0.003, 0.017}, {50, 0.47, 0.54}};
    for (const Case& c : cases) {
        curve.gate->probability = c.probability;
        int acted = 0;
        const int runs = 5000;
        for (int i = 0; i < runs; ++i) {
            ai->checkPoint = start.spawns;
            const float before = ai->position;
            curve.gate->enter(ai->gameObject());
            acted += ai->position != before;
        }
        const double share = static_cast<double>(acted) / runs;
        EXPECT_GE(share, c.low) << c.probability;
        EXPECT_LE(share, c.high) << c.probability;
    }
}

TEST_F(Gates, KeepLaneGateAndALaneBeyondTheList) {
    Section narrow = track.addSection(80.0f, 2);
    narrow.gate->idem = true;
    narrow.gate->straight = true;
    narrow.gate->typeCurve = 0.7f;
    ai->numberPoint = 1;
    narrow.gate->enter(ai->gameObject());
    EXPECT_EQ(ai->numberPoint, 1);
    EXPECT_FALSE(ai->curving);
    EXPECT_EQ(ai->typeCurve, 0.7f);
    // Track data the builder refuses; a built race still never reads past the list.
    Section single = track.addSection(120.0f, 1);
    single.gate->idem = true;
    single.gate->enter(ai->gameObject());
    EXPECT_EQ(ai->numberPoint, 0);
    track.world.runFor(0.1);
    EXPECT_EQ(ai->target, single.gate->points[0]);
}

TEST_F(Gates, RespawnHeadsForALaneOfTheSectionGate) {
    curve.gate->enter(ai->gameObject());
    ai->StartCar();
    ai->target = nullptr;
    ai->destroyCar();
    track.world.runFor(2.1);
    bool isLane = false;
    for (Transform* lane : curve.gate->points) isLane |= ai->target == lane;
    EXPECT_TRUE(isLane);
    EXPECT_EQ(ai->transform().position(), curve.spawns->checkPoints[0]->position());
}

// A loop of four ordered sections, as the track builder makes them: each gate counts once per lap.
struct OrderedRoute : testing::Test {
    RaceTrack track;
    std::vector<Section> route;
    CarVariables* car = nullptr;
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            Section s = track.addSection(40.0f * static_cast<float>(i));
            s.gate->order = i;
            s.gate->sections = 4;
            route.push_back(s);
        }
        car = track.addCar(route[0], 0.0f, 5.0f);
        track.settle();
    }
    void pass(int gate) { route[static_cast<std::size_t>(gate)].gate->enter(car->gameObject()); }
};

TEST_F(OrderedRoute, AWreckRollingOnPassesNoGateAndCountsThemOnceAfterItsRespawn) {
    pass(1);
    car->StartCar();
    car->destroyCar();
    // Still rolling, black, through the next two sections before it is moved back.
    pass(2);
    pass(3);
    EXPECT_EQ(car->position, 1.0f);
    EXPECT_EQ(car->checkPoint, route[1].spawns);
    track.world.runFor(2.1);
    EXPECT_EQ(car->transform().position(), route[1].spawns->checkPoints[0]->position());
    pass(2);
    pass(3);
    EXPECT_EQ(car->position, 3.0f);
}

TEST_F(OrderedRoute, ASpinBackIntoTheSectionBeforeCountsNothingTwice) {
    pass(1);
    pass(2);
    pass(1);  // spun round, driven back over the gate of section 1
    EXPECT_EQ(car->position, 2.0f);
    EXPECT_EQ(car->checkPoint, route[1].spawns);  // it respawns where it is
    pass(2);  // on again the right way
    EXPECT_EQ(car->position, 2.0f);
    pass(3);
    pass(0);  // the lap wraps to the start section
    pass(1);
    EXPECT_EQ(car->position, 5.0f);
}

TEST_F(OrderedRoute, AGateJumpedOverIsCountedWithTheNextOne) {
    pass(1);
    pass(3);  // flew over gate 2
    EXPECT_EQ(car->position, 3.0f);
    EXPECT_EQ(car->sectionOrder, 3);
}

TEST(GatesAhead, ForwardWithinHalfALoopOnlyAndNoWrapPointToPoint) {
    changePoint gate;
    struct Case {
        int order, sections, from, ahead;
    };
    const Case cases[] = {
        {1, 6, 0, 1}, {0, 6, 5, 1}, {3, 6, 1, 2}, {2, 6, 2, 0},
        {1, 6, 2, 0},  // one back
        {4, 6, 1, 3},  // half a loop on still counts
        {0, 0, 1, 0}, {3, 0, 1, 2},  // point to point
    };
    for (const Case& c : cases) {
        gate.order = c.order;
        gate.sections = c.sections;
        EXPECT_EQ(gate.gatesAhead(c.from), c.ahead) << c.order << " of " << c.sections << " from " << c.from;
    }
}

}  // namespace
}  // namespace dh
