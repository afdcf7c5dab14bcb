/*
 * Halves small images and compares size and bytes with means worked out by hand.
 */
#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dh {
namespace {

TEST(MipChain, EachTexelIsTheRoundedMeanOfTheTwoByTwoItCovers) {
    // A mean is the sum of four texels over 4, rounded: 0 + 255 + 255 + 0 = 510 gives 127.5 and so
    // 128. A side of 1 stays 1 and its texel counts twice, so 0 and 40 give 80 / 4 = 20. Width 3
    // halves to 1, and the 99s in the third column are not read.
    const struct {
        const char* what;
        int width, height, channels;
        std::vector<std::uint8_t> pixels;
        int outWidth, outHeight;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"2 x 2 grey", 2, 2, 1, {0, 255, 255, 0}, 1, 1, {128}},
        {"rounds half up", 2, 2, 1, {1, 2, 2, 2}, 1, 1, {2}},
        {"channels apart", 2, 1, 4, {0, 100, 200, 255, 255, 100, 0, 255}, 1, 1, {128, 100, 100, 255}},
        {"a single row repeats", 4, 1, 1, {0, 40, 100, 200}, 2, 1, {20, 150}},
        {"a single column repeats", 1, 2, 1, {10, 30}, 1, 1, {20}},
        {"odd side: the last column is left out", 3, 2, 1, {0, 8, 99, 0, 8, 99}, 1, 1, {4}},
        {"rows stay apart", 2, 4, 1, {0, 0, 0, 0, 80, 80, 80, 80}, 1, 2, {0, 80}},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        const auto out = halveImage(c.pixels.data(), c.width, c.height, c.channels, w, h);
        EXPECT_EQ(w, c.outWidth) << c.what;
        EXPECT_EQ(h, c.outHeight) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace dh
