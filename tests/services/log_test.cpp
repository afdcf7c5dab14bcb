/*
 * Nested captures stack: the inner one alone takes lines while it lives, and its end hands the
 * sink back to the outer one.
 */
#include <gtest/gtest.h>

#include "services/log_capture.h"

namespace dh {
namespace {

TEST(Log, CaptureTakesLinesAndGivesTheSinkBack) {
    LogCapture outer;
    {
        LogCapture inner;
        log::info("one");
        log::error("two");
        ASSERT_EQ(inner.lines().size(), 2u);
        EXPECT_EQ(inner.lines()[1].level, log::Level::error);
        EXPECT_EQ(inner.joined(), "one\ntwo\n");
    }
    log::warn("three");
    EXPECT_EQ(outer.joined(), "three\n");
}

}  // namespace
}  // namespace dh
