/*
 * Checks the pictures of the cars pixel by pixel: right size, clear background, enough of the
 * car's own paint, and a visible difference between any two cars. The pictures come from the
 * catalog by reference, and references or numbers outside the range must give null.
 */
#include "content/cars/car_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/cars/car_design.h"

namespace dh {
namespace {

// Opaque pixels that are the paint in some light: a multiple of it, between shade and full sun.
int paintedPixels(const Sprite& s, const Vec4& paint) {
    const Vec3 p(paint);
    int n = 0;
    const std::vector<std::uint8_t>& px = s.pixels();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] != 255) continue;
        const Vec3 c(px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f);
        // The brightness k that brings the paint closest to this pixel. With paint (0.8, 0.2, 0.1)
        // and pixel (0.4, 0.1, 0.05), k = 0.345 / 0.69 = 0.5 and nothing is left over, so it
        // counts. The floor of 1e-6 avoids dividing by zero for black paint.
        const float k = glm::dot(c, p) / std::max(glm::dot(p, p), 1e-6f);
        if (k > 0.35f && k < 1.05f && glm::length(c - k * p) < 0.03f) ++n;
    }
    return n;
}

TEST(CarPictures, EveryCarHasItsOwnPictureInItsPaint) {
    AssetCatalog catalog;
    registerCarPictures(catalog);
    std::vector<SpriteRef> pictures;
    for (int n = 0; n < kCarCount; ++n) {
        SCOPED_TRACE(n);
        const SpriteRef s = catalog.sprite(carPictureRef(n));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->width, kCarPictureSize);
        ASSERT_EQ(s->height, kCarPictureSize);
        ASSERT_EQ(s->pixels().size(), static_cast<std::size_t>(kCarPictureSize * kCarPictureSize * 4));
        EXPECT_EQ(s->pixels()[3], 0) << "clear background";
        // The paint must fill more than a twentieth of the picture.
        EXPECT_GT(paintedPixels(*s, carDesigns()[static_cast<std::size_t>(n)].look.paint), kCarPictureSize * kCarPictureSize / 20);
        pictures.push_back(s);
    }
    for (int a = 0; a < kCarCount; ++a)
        for (int b = a + 1; b < kCarCount; ++b) {
            int differ = 0;
            const std::vector<std::uint8_t>& pa = pictures[a]->pixels(), &pb = pictures[b]->pixels();
            // Counts differing bytes, alpha included, so one pixel can add up to 4.
            for (std::size_t i = 0; i < pa.size(); ++i) differ += std::abs(pa[i] - pb[i]) > 12;
            EXPECT_GT(differ, 200) << "cars " << a << " and " << b;
        }
    const SpriteRef unknown = catalog.sprite(kCarPictureUnknownRef);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->width, kCarPictureSize);
    // Numbers run from 0 to kCarCount - 1, so kCarCount is the first without a picture.
    EXPECT_EQ(catalog.sprite(carPictureRef(kCarCount)), nullptr);
    EXPECT_EQ(makeCarPicture(-1), nullptr);
}

}  // namespace
}  // namespace dh
