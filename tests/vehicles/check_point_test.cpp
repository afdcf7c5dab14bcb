#include "vehicles/check_point.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/world.h"

namespace dh {
namespace {

struct Section : testing::Test {
    World world;
    checkPoint* cp = nullptr;
    void SetUp() override {
        GameObject* gate = world.createObject("gate");
        cp = gate->addComponent<checkPoint>();
        for (int i = 0; i < 3; ++i)
            cp->checkPoints[static_cast<std::size_t>(i)] = &world.createObject("spawn", gate)->transform();
        world.runFrames(1);  // start
    }
    int index(Transform* t) const {
        for (int i = 0; i < 3; ++i)
            if (cp->checkPoints[static_cast<std::size_t>(i)] == t) return i;
        return -1;
    }
};

TEST_F(Section, WrecksCloseTogetherGetGrowingDelaysAndThePointsInTurn) {
    // (seconds after the first wreck, delay handed out, respawn point), in the respawn's call order.
    struct Wreck {
        double at;
        float delay;
        int point;
    };
    const std::vector<Wreck> wrecks = {
        {0.0, 0.0f, 0}, {0.0, 2.0f, 1}, {0.0, 4.0f, 2},  // three at once
        {3.0, 3.0f, 0},                                  // the clock stood at 6 and ran down 3 s
        {3.5, 4.5f, 1},                                  // steps of exactly 0.5
    };
    const double t0 = world.now();
    for (const Wreck& w : wrecks) {
        world.runFor(t0 + w.at - world.now());
        const float delay = cp->getTime();
        EXPECT_EQ(delay, w.delay) << "wreck at +" << w.at;
        EXPECT_EQ(index(cp->getPoint()), w.point) << "wreck at +" << w.at;
    }
}

TEST_F(Section, ClockRunsDownToZeroAndStops) {
    cp->getTime();
    cp->getTime();  // 4 s owed
    world.runFor(1.0);
    EXPECT_FLOAT_EQ(cp->time, 3.0f);
    world.runFor(10.0);
    EXPECT_EQ(cp->time, 0.0f);
    EXPECT_FALSE(cp->isInvoking("timer"));
    // Idle again: the next wreck waits nothing extra, and an idle clock hands out point 1.
    EXPECT_EQ(cp->time, 0.0f);
    Transform* p = cp->checkPoints[1];
    cp->point = 2;
    cp->time = 0.0f;
    EXPECT_EQ(cp->getPoint(), p);
}

}  // namespace
}  // namespace dh
