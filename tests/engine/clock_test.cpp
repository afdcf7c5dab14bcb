/*
 * Advances a Clock by hand and checks how often physics steps, frames and timers run, and in which
 * order when their times coincide. Handlers and timers append to shared lists, so the order of the
 * calls can be compared directly.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dh {
namespace {

struct Recorder {
    std::vector<std::string> log;
    // The handlers read the clock they are passed to, so they must not run before it is
    // constructed.
    Clock clock{Clock::Handlers{[this] { log.push_back("step@" + std::to_string(clock.now())); },
                                [this] { log.push_back("frame@" + std::to_string(clock.now())); }, {}}};
};

TEST(Clock, EqualTimesRunPhysicsThenFrameThenTimersInSchedulingOrder) {
    Recorder r;
    r.clock.setTargetFrameRate(50);  // frames land exactly on physics steps
    r.clock.scheduleAt(0.02, [&] { r.log.push_back("b"); });
    r.clock.scheduleAt(0.02, [&] { r.log.push_back("c"); });
    r.clock.scheduleAt(0.01, [&] { r.log.push_back("a"); });
    r.clock.advanceTo(0.02);
    const std::vector<std::string> want{"step@0.000000", "frame@0.000000", "a", "step@0.020000", "frame@0.020000",
                                        "b", "c"};
    EXPECT_EQ(r.log, want);
}

TEST(Clock, FramesFollowTheTargetRateWithoutDrift) {
    Recorder r;
    r.clock.setTargetFrameRate(60);
    r.clock.advanceTo(100.0);
    EXPECT_EQ(r.clock.frameCount(), 6001u);  // frame 0 at t = 0, frame 6000 at t = 100
    // 100 / 0.02 = 5000 steps, plus the one at t = 0.
    EXPECT_EQ(r.clock.stepCount(), 5001u);
    r.clock.setTargetFrameRate(30);
    r.clock.advanceTo(101.0);
    EXPECT_EQ(r.clock.frameCount(), 6031u);
}

TEST(Clock, TimerScheduledFromATimerAtTheSameTimeRunsAfterIt) {
    Recorder r;
    std::vector<int> order;
    r.clock.scheduleAt(0.5, [&] {
        order.push_back(1);
        // Due at the current time, yet it queues behind the timer scheduled below, which was there
        // before this callback ran.
        r.clock.scheduleAt(0.5, [&] { order.push_back(3); });
    });
    r.clock.scheduleAt(0.5, [&] { order.push_back(2); });
    const auto cancelled = r.clock.scheduleAt(0.5, [&] { order.push_back(99); });
    r.clock.cancel(cancelled);
    r.clock.advanceTo(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace dh
