/*
 * Looks at the alpha channel of each race icon to see that it has empty corners and a body of
 * reasonable size, then compares its pixels with those of the others. The size checks come first
 * because the later lookups index straight into the pixel array.
 */
#include "content/race_scene/race_icons.h"

#include <gtest/gtest.h>

#include <string>

namespace dh {
namespace {

// Every icon is a picture with clear corners and a body, each its own, and made once.
TEST(RaceIcons, EachIsAShapeOnClearGroundAndTheyDiffer) {
    const RaceIcons& icons = raceIcons();
    const std::pair<const char*, SpriteRef> all[] = {{"star", icons.star}, {"coin", icons.coin},
                                                     {"box", icons.box},   {"oil", icons.oil},
                                                     {"missile", icons.missile}, {"speed", icons.speed},
                                                     {"hand", icons.hand}};
    for (const auto& [name, sprite] : all) {
        ASSERT_TRUE(sprite) << name;
        ASSERT_EQ(sprite->width, kRaceIconSize) << name;
        ASSERT_EQ(sprite->pixels().size(), static_cast<std::size_t>(kRaceIconSize * kRaceIconSize * 4)) << name;
        auto alpha = [&](int x, int y) { return sprite->pixels()[static_cast<std::size_t>((y * kRaceIconSize + x) * 4 + 3)]; };
        const int last = kRaceIconSize - 1;
        // Alpha values can't be negative, so a sum of zero means that each of the four corners is
        // fully clear.
        EXPECT_EQ(alpha(0, 0) + alpha(last, 0) + alpha(0, last) + alpha(last, last), 0) << name;
        int covered = 0;
        // Counts pixels that are more than half opaque, so faint edges don't add to the body.
        for (int y = 0; y < kRaceIconSize; ++y)
            for (int x = 0; x < kRaceIconSize; ++x) covered += alpha(x, y) > 128;
        const double share = static_cast<double>(covered) / (kRaceIconSize * kRaceIconSize);
        EXPECT_GT(share, 0.15) << name;
        EXPECT_LT(share, 0.9) << name;
        for (const auto& [other, picture] : all) {
            if (std::string(other) == name) continue;
            EXPECT_NE(sprite->pixels(), picture->pixels()) << name << " and " << other;
        }
    }
    // The same address on a later call shows that the set is kept and not built again.
    EXPECT_EQ(&raceIcons(), &icons);
}

}  // namespace
}  // namespace dh
