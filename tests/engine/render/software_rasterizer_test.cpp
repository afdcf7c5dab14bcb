/*
 * Checks which renderer strings count as drawing on the CPU.
 */
#include "engine/render/software_rasterizer.h"

#include <gtest/gtest.h>

namespace dh {
namespace {

TEST(SoftwareRasterizer, ToldFromTheRendererString) {
    // The answer has to come from the part that names the rasterizer: "Mesa" stands in rows of
    // both kinds, so it cannot decide by itself.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Google SwiftShader", true},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace dh
