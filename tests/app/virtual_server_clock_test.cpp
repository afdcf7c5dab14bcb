#include "app/virtual_server_clock.h"

#include <gtest/gtest.h>

namespace dh {
namespace {

// A held (paused) stretch passes for the server as wall time does, so a result's start moved on
// by the pause (adminRace::savedStart) still measures the race as it ran.
TEST(VirtualServerClock, FollowsTheClockAndTheTimeHeldPaused) {
    World world(3);
    auto ms = std::make_shared<std::atomic<std::int64_t>>(1'000'000);
    world.addSystem<VirtualServerClock>(world, ms);
    world.runFor(2.0);
    const std::int64_t running = ms->load();
    EXPECT_NEAR(static_cast<double>(running), 1'002'000.0, 40.0);  // to the last frame's start
    world.setPaused(true);
    world.runFor(30.0);
    EXPECT_EQ(ms->load(), 1'000'000 + static_cast<std::int64_t>((world.now() + 30.0) * 1000.0));
    EXPECT_GE(ms->load(), running + 30'000);
    EXPECT_DOUBLE_EQ(world.heldSeconds(), 30.0);
    world.setPaused(false);
    world.runFor(1.0);
    EXPECT_NEAR(static_cast<double>(ms->load()), 1'033'000.0, 40.0);
}

}  // namespace
}  // namespace dh
