/*
 * Tests the canvas that paints sprites from shapes: covered area against geometry, row order and
 * matte, blending and masking, and the two ways of having no pixels yet. A drawing goes through
 * fill, over and mask, and finish turns it into a sprite with four bytes per pixel. Whether pixels
 * are made at all depends on a static switch shared by all canvases, so a test that turns it off
 * turns it on again before its checks.
 */
#include "content/characters/sprite_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dh {
namespace {

// Total alpha of a picture, in pixels.
float coveredArea(const Sprite& s) {
    float sum = 0.0f;
    // Starts at byte 3 and steps by 4, so it reads alpha alone. A half-covered edge pixel adds
    // about 0.5, which lets soft edges sum to the true area.
    for (std::size_t i = 3; i < s.rgba.size(); i += 4) sum += static_cast<float>(s.rgba[i]) / 255.0f;
    return sum;
}

// A hard-edged picture has alpha 0 or 255 throughout and gives false.
bool hasPartialPixels(const Sprite& s) {
    for (std::size_t i = 3; i < s.rgba.size(); i += 4)
        if (s.rgba[i] > 0 && s.rgba[i] < 255) return true;
    return false;
}

TEST(SpriteCanvas, ShapesCoverTheirAreaWithSoftEdges) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        std::string name;
        SpriteShape shape;
        // Expected area in pixels, from geometry. The rounded box has half sizes 25.5 and 14.25: 4
        // * 25.5 * 14.25 = 1453.5, less (4 - pi) * 36 = 30.9 for its corners of radius 6, leaves
        // about 1422.6.
        float area;
    };
    // Odd centres and sizes, so edges fall between pixels and across the canvas's pixel blocks.
    const Case cases[] = {
        {"circle", circleShape({40.3f, 37.7f}, 21.4f), kPi * 21.4f * 21.4f},
        {"ellipse", ellipseShape({50.5f, 31.2f}, {30.0f, 12.5f}), kPi * 30.0f * 12.5f},
        {"rounded box", roundedBoxShape({45.0f, 40.0f}, {25.5f, 14.25f}, 6.0f),
         4.0f * 25.5f * 14.25f - (4.0f - kPi) * 36.0f},
        {"capsule", capsuleShape({20.0f, 30.0f}, {60.0f, 30.0f}, 9.5f), 40.0f * 19.0f + kPi * 9.5f * 9.5f},
        {"triangle", polygonShape({{10, 10}, {80, 14}, {33, 70}}), 0.5f * std::fabs(70.0f * 60.0f - 4.0f * 23.0f)},
        {"ring", subtractShape(circleShape({48, 48}, 30), circleShape({48, 48}, 18)), kPi * (900.0f - 324.0f)},
        {"half disc", intersectShapes(circleShape({48, 48}, 30), belowShape(48.0f)), 0.5f * kPi * 900.0f},
    };
    for (const Case& c : cases) {
        SpriteCanvas canvas(96, 96);
        canvas.fill(c.shape, Vec4(1.0f));
        const SpriteRef s = canvas.finish(c.name);
        // Half a percent of the area: about 7 pixels for the circle of 1439.
        EXPECT_NEAR(coveredArea(*s), c.area, 0.005f * c.area) << c.name;
        EXPECT_TRUE(hasPartialPixels(*s)) << c.name << ": edges are anti-aliased";
    }
}

TEST(SpriteCanvas, RowsRunBottomUpAndClearPixelsTakeTheMatte) {
    SpriteCanvas canvas(16, 16);
    canvas.setMatte(Vec3(0.2f, 0.4f, 0.6f));
    canvas.fill(roundedBoxShape({8.0f, 2.0f}, {8.0f, 2.0f}, 0.0f), Vec4(1.0f, 0.0f, 0.0f, 1.0f));  // the lowest 4 rows
    const SpriteRef s = canvas.finish("strip");
    ASSERT_EQ(s->rgba.size(), 16u * 16u * 4u);
    const auto at = [&](int x, int y) { return &s->rgba[static_cast<std::size_t>((y * 16 + x) * 4)]; };
    // Row 0 holds the strip laid at the lowest y, while row 15, the top, stays clear.
    EXPECT_EQ(at(5, 0)[0], 255);
    EXPECT_EQ(at(5, 0)[3], 255);
    EXPECT_EQ(at(5, 15)[3], 0);
    // The matte's blue: 0.6 * 255 = 153.
    EXPECT_EQ(at(5, 15)[2], 153) << "clear pixels carry the matte, so filtering does not darken the edge";
}

TEST(SpriteCanvas, PaintOverAndMask) {
    SpriteCanvas canvas(32, 32);
    canvas.fill(roundedBoxShape({16, 16}, {16, 16}, 0.0f), Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // Half-transparent red over opaque blue leaves 0.5 of each, 127.5 rounded to 128, and the
    // alpha stays full.
    canvas.fill(roundedBoxShape({16, 16}, {16, 16}, 0.0f), Vec4(1.0f, 0.0f, 0.0f, 0.5f));
    canvas.mask(circleShape({16, 16}, 10.0f));
    const SpriteRef s = canvas.finish("mixed");
    const std::uint8_t* middle = &s->rgba[static_cast<std::size_t>((16 * 32 + 16) * 4)];
    EXPECT_EQ(middle[0], 128);
    EXPECT_EQ(middle[2], 128);
    EXPECT_EQ(middle[3], 255);
    EXPECT_EQ(s->rgba[3], 0) << "the corner lies outside the mask";
    // The canvas was filled to its borders, so what is left is the mask's circle: pi * 10 * 10,
    // about 314 pixels.
    EXPECT_NEAR(coveredArea(*s), 3.14159265f * 100.0f, 1.0f);
}

// Without painting (a run with no display) a canvas hands out its size and name, no pixels; the
// same drawing with painting on covers the shape.
TEST(SpriteCanvas, WithoutPaintingASpriteKeepsItsSizeOnly) {
    for (const bool painting : {true, false}) {
        SCOPED_TRACE(painting ? "painting" : "not painting");
        SpriteCanvas::setPainting(painting);
        SpriteCanvas canvas(40, 30);
        canvas.fill(circleShape({20, 15}, 10.0f), Vec4(1, 0, 0, 1));
        // One colour per pixel, all clear, so this layer must leave the dot as it is.
        canvas.over(std::vector<Vec4>(40 * 30, Vec4(0.0f)));
        // Wider than the dot's radius of 10, so the mask cuts nothing off and the area stays about
        // 314.
        canvas.mask(circleShape({20, 15}, 12.0f));
        const SpriteRef s = canvas.finish("dot");
        // Back on before the checks, since the switch would otherwise carry over into later tests.
        SpriteCanvas::setPainting(true);
        EXPECT_EQ(s->name, "dot");
        EXPECT_EQ(s->width, 40);
        EXPECT_EQ(s->height, 30);
        if (painting)
            EXPECT_NEAR(coveredArea(*s), 3.14159265f * 100.0f, 3.0f);
        else
            EXPECT_TRUE(s->rgba.empty());
    }
}

// A sprite painted when drawn learns its name and size from a run that paints nothing, holds no
// pixels until asked, then has exactly the picture an eager painting gives; without painting at
// all it stays a size.
TEST(SpriteCanvas, ASpritePaintedWhenDrawnPaintsOnlyWhenAskedAndTheSamePicture) {
    // runs counts calls of the maker, painted those that produced pixels. Both are captured by
    // reference and declared before the sprites, so they outlive any sprite that keeps the maker.
    int runs = 0, painted = 0;
    const auto make = [&] {
        ++runs;
        SpriteCanvas canvas(40, 30);
        canvas.fill(circleShape({20, 15}, 10.0f), Vec4(1, 0, 0, 1));
        const SpriteRef s = canvas.finish("dot");
        if (!s->rgba.empty()) ++painted;
        return s;
    };
    const SpriteRef eager = make();
    // The eager run was for comparison only, so the counts start afresh.
    runs = painted = 0;
    const SpriteRef lazy = paintedWhenDrawn(make);
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->name, "dot");
    EXPECT_EQ(lazy->width, 40);
    EXPECT_EQ(lazy->height, 30);
    EXPECT_TRUE(lazy->rgba.empty());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(painted, 0) << "measured without painting";
    // Asking for the pixels is what triggers the painting.
    EXPECT_EQ(lazy->pixels(), eager->rgba);
    EXPECT_EQ(painted, 1);
    lazy->letGoOfPixels();
    // After the pixels are let go, the next request paints them again, hence the second count
    // below.
    EXPECT_EQ(lazy->pixels(), eager->rgba);
    EXPECT_EQ(painted, 2);

    SpriteCanvas::setPainting(false);
    const SpriteRef sizeOnly = paintedWhenDrawn(make);
    SpriteCanvas::setPainting(true);
    EXPECT_EQ(sizeOnly->width, 40);
    // Painting is on again by now, yet the sprite stays empty: what counts is the switch at the
    // time it was made.
    EXPECT_TRUE(sizeOnly->pixels().empty()) << "nothing to paint without a display";
}

}  // namespace
}  // namespace dh
