#include "vehicles/driving.h"

#include <gtest/gtest.h>

namespace dh {
namespace {

TEST(Driving, HeadingCorridorPullsBackOnlyJustOutside) {
    struct Case {
        float heading, min, max, expected;
    };
    const Case cases[] = {
        {190, 90, 180, 180},  {200, 90, 180, 200}, {180, 90, 180, 180}, {199.9f, 90, 180, 180},
        {75, 90, 180, 90},    {70, 90, 180, 70},   {135, 90, 180, 135},
        // No wrap at 0/360: only 350..360 is pulled to 350, only 0..5 up to 5.
        {355, 300, 350, 350}, {5, 300, 350, 5},    {2, 5, 90, 5},       {358, 5, 90, 358},
        // A 0..0 corridor pulls every heading in (0, 20) to 0.
        {10, 0, 0, 0},        {340, 0, 0, 340},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driving::corridorHeading(c.heading, c.min, c.max), c.expected)
            << c.heading << " in " << c.min << ".." << c.max;
}

TEST(Driving, SpeedCapPerAxis) {
    struct Case {
        Vec3 v;
        bool push;
        Vec3 after;
    };
    const Case cases[] = {
        {Vec3(0, 0, 8), true, Vec3(0, 0, 8)},
        {Vec3(0, -6, 9), false, Vec3(0, -6, 9)},    // over in magnitude only through y: no push, kept
        {Vec3(0, 0, -12), false, Vec3(0, 0, -10)},  // sign kept
        {Vec3(11, 1, 11), false, Vec3(10, 1, 10)},  // diagonal: up to sqrt(2) of the cap stays
        {Vec3(8, 0, 8), false, Vec3(8, 0, 8)},
    };
    for (const Case& c : cases) {
        Vec3 v = c.v;
        EXPECT_EQ(driving::capVelocity(v, 10.0f), c.push);
        EXPECT_EQ(v, c.after);
    }
}

TEST(Driving, ComputerWheelSteerBeyondSixUnits) {
    struct Case {
        float lx, steer;
    };
    const Case cases[] = {{6.0f, 0.0f}, {6.01f, 4.5f}, {-6.0f, 0.0f}, {-6.01f, -4.5f}, {0.0f, 0.0f}, {40.0f, 4.5f}};
    for (const Case& c : cases) EXPECT_EQ(driving::aiWheelSteer(c.lx, 4.5f), c.steer) << c.lx;
}

TEST(Driving, AirPitchLimits) {
    struct Case {
        float pitch, ai, player;
    };
    const Case cases[] = {
        {330, 330, 10},  // steep nose-up: the computer car keeps it, the player's car is levelled
        {340, 340, 10}, {300, 10, 10}, {15, 10, 10}, {10, 10, 10}, {5, 5, 5}, {0, 0, 0}, {320, 320, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(driving::aiAirPitch(c.pitch), c.ai) << c.pitch;
        EXPECT_EQ(driving::playerAirPitch(c.pitch), c.player) << c.pitch;
    }
}

}  // namespace
}  // namespace dh
