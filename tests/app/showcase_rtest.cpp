/*
 * Renders the showcase scene offscreen and judges the frames by colour: small predicates classify
 * a pixel and shareOf gives the share of a rectangle that matches. The tests build fresh worlds,
 * change the scene, let the world run, then call renderFrame and look at regions found through the
 * camera or the canvas mapping. The renderer behind renderFrame is shared, so its stats describe
 * the last frame drawn. Screen positions and image rows both count y upwards from the bottom, so
 * one serves as the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/showcase/showcase_car.h"
#include "content/showcase/showcase_panel.h"
#include "content/skies.h"
#include "engine/audio/audio_system.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/renderer.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/render_model/sky_material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "app/support/showcase_world.h"

namespace dh {
namespace {

bool skyBlue(const Vec4& c) { return c.z > 0.55f && c.z > c.x + 0.15f; }
bool grassGreen(const Vec4& c) { return c.y > c.x + 0.08f && c.y > c.z + 0.08f; }
// Compares channels by ratio, so shaded paint still counts: (0.30, 0.10, 0.10) passes, while an
// orange of (0.9, 0.5, 0.1) fails because 0.9 is not above 2 x 0.5.
bool carRed(const Vec4& c) { return c.x > 0.25f && c.x > 2.0f * c.y && c.x > 2.0f * c.z; }
bool buttonOrange(const Vec4& c) { return c.x > 0.8f && c.y > 0.4f && c.y < 0.7f && c.z < 0.25f; }
bool dark(const Vec4& c) { return c.x < 0.3f && c.y < 0.3f && c.z < 0.3f; }
bool labelYellow(const Vec4& c) { return c.x > 0.7f && c.y > 0.6f && c.z < 0.45f; }

// Pixel rectangle of a UI element on screen.
struct Box {
    int x0, y0, x1, y1;
};
// The inset of 3 a side leaves an empty box for an element up to 6 pixels wide, and shareOf
// returns 0 for an empty box. Measure an element only once it has its full size.
Box screenBox(ShowcaseWorld& s, const std::string& path) {
    const CanvasMapping m{s.world.input().screenSize()};
    auto* r = s.object(path).getComponent<UiRect>();
    const Vec2 a = m.toScreen(r->centre() - r->scaledSize() * 0.5f),
               b = m.toScreen(r->centre() + r->scaledSize() * 0.5f);
    // A few pixels in from the edges, which blend with what is around.
    return {static_cast<int>(a.x) + 3, static_cast<int>(a.y) + 3, static_cast<int>(b.x) - 3, static_cast<int>(b.y) - 3};
}

// Projects a point 0.6 above the car's origin, in the car's own space. Only the transform is read,
// so it also works while the car is hidden.
Vec2 carOnScreen(ShowcaseWorld& s) {
    const Vec3 centre = s.object("Car").transform().transformPoint({0.0f, 0.6f, 0.0f});
    const Vec3 p = Camera::main(s.world)->worldToScreenPoint(centre, s.world.input().screenSize());
    return {p.x, p.y};
}

TEST(ShowcaseRender, SkyGroundAndCarFillTheirRegions) {
    struct Case {
        const char* what;
        float resolutionScale;
        bool carShown;
    };
    for (const Case c : {Case{"full resolution", 1.0f, true}, Case{"half resolution", 0.5f, true},
                         Case{"car hidden", 1.0f, false}}) {
        ShowcaseWorld s;
        // Only the scene's own size shrinks: at 0.5 the sceneSize checked below is 640 wide, while
        // the frame read back stays 1280 x 720.
        s.settings->setResolutionScale(c.resolutionScale);
        s.object("Car").setActive(c.carShown);
        s.world.runFor(1.0);
        const PixelImage frame = renderFrame(s.world);
        keepFrame(frame, std::string("showcase ") + c.what);
        ASSERT_EQ(frame.width, 1280);
        ASSERT_EQ(frame.height, 720);
        EXPECT_FLOAT_EQ(offscreenRenderer().stats().sceneSize.x, 1280 * c.resolutionScale) << c.what;

        // The top band is sky above the trees; the bottom right corner is grass beside the road.
        EXPECT_GT(shareOf(frame, 450, 690, 1280, 720, skyBlue), 0.9f) << c.what;
        EXPECT_GT(shareOf(frame, 1150, 5, 1275, 60, grassGreen), 0.9f) << c.what;
        // The same 80 x 50 pixel box is sampled with the car shown or hidden, so the hidden case
        // proves that the red comes from the car and not the scenery.
        const Vec2 car = carOnScreen(s);
        const float red = shareOf(frame, static_cast<int>(car.x) - 40, static_cast<int>(car.y) - 25,
                                  static_cast<int>(car.x) + 40, static_cast<int>(car.y) + 25, carRed);
        if (c.carShown)
            EXPECT_GT(red, 0.2f) << c.what;  // body paint between the dark cabin and tyres
        else
            EXPECT_LT(red, 0.05f) << c.what;
    }
}

TEST(ShowcaseRender, LabelShowsOverTheCarFacingTheCamera) {
    for (const char* text : {"Player", ""}) {
        ShowcaseWorld s;
        s.object("Car").getComponent<TextLabel>()->text = text;
        s.world.runFor(1.0);
        const PixelImage frame = renderFrame(s.world);
        const Vec3 anchor = s.object("Car").getComponent<TextLabel>()->anchor();
        const Vec3 p = Camera::main(s.world)->worldToScreenPoint(anchor, s.world.input().screenSize());
        const float yellow = shareOf(frame, static_cast<int>(p.x) - 35, static_cast<int>(p.y) - 8,
                                     static_cast<int>(p.x) + 35, static_cast<int>(p.y) + 8, labelYellow);
        // A text without letters is the control: not one pixel of the 70 x 16 box may be yellow,
        // so the yellow in the other case is the label's.
        if (*text)
            EXPECT_GT(yellow, 0.1f);
        else
            EXPECT_EQ(yellow, 0.0f);
    }
}

TEST(ShowcaseRender, ButtonTextIsDrawnInsideTheButton) {
    for (const char* label : {"Click me", ""}) {
        ShowcaseWorld s;
        s.object("Panel/Button/Label").getComponent<Text>()->text = label;
        s.world.runFor(1.0);  // the panel is in and the button has popped
        const PixelImage frame = renderFrame(s.world);
        const Box b = screenBox(s, "Panel/Button");
        EXPECT_GT(shareOf(frame, b.x0, b.y0, b.x1, b.y1, buttonOrange), 0.6f) << label;
        const float ink = shareOf(frame, b.x0, b.y0, b.x1, b.y1, dark);
        if (*label)
            EXPECT_GT(ink, 0.02f) << "the label's letters are drawn over the button";
        else
            EXPECT_EQ(ink, 0.0f);
    }
}

TEST(ShowcaseRender, PanelSlidesInAndTheButtonPopsWithTheTweens) {
    ShowcaseWorld s;
    GameObject& panel = s.object("Panel");
    GameObject& button = s.object("Panel/Button");
    // After one frame the slide is still short of its end and the button has no size. The runs of
    // 0.3 s and 0.2 s that follow mean both tweens must be complete about half a second in.
    s.world.runFrames(1);
    EXPECT_LT(panel.transform().localPosition().x, ShowcasePanel::kShownX);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 0.0f);
    const PixelImage before = renderFrame(s.world);
    s.world.runFor(0.3);  // slide done, pop under way
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, ShowcasePanel::kShownX);
    EXPECT_GT(button.transform().localScale().x, 0.0f);
    s.world.runFor(0.2);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0f);
    const PixelImage after = renderFrame(s.world);
    // Measured now that the button is at scale 1, and used for both frames. At scale 0 the box
    // would be empty, and the check on the earlier frame would pass whatever was drawn.
    const Box b = screenBox(s, "Panel/Button");
    EXPECT_EQ(shareOf(before, b.x0, b.y0, b.x1, b.y1, buttonOrange), 0.0f) << "not popped yet";
    EXPECT_GT(shareOf(after, b.x0, b.y0, b.x1, b.y1, buttonOrange), 0.6f);
}

TEST(ShowcaseRender, TapOnTheButtonClicksAtAnyWindowShapeAndTheUiScales) {
    struct Case {
        Vec2 screen;
        float barWidth;  // letterbox bar at each side, pixels
    };
    // The canvas keeps 16:9, so a 1440 x 720 window uses 720 x 16 / 9 = 1280 pixels of width and
    // splits the other 160 into two bars of 80. At 960 x 720 the width is the tight side, so there
    // are no side bars.
    for (const Case c : {Case{{1280, 720}, 0}, Case{{1440, 720}, 80}, Case{{960, 720}, 0}}) {
        ShowcaseWorld s(c.screen);
        s.world.runFor(1.0);
        const PixelImage frame = renderFrame(s.world);
        keepFrame(frame, "showcase " + std::to_string(static_cast<int>(c.screen.x)));
        const CanvasMapping m{c.screen};
        EXPECT_FLOAT_EQ(m.offset().x, c.barWidth);
        // The panel sits where the canvas maps it, and not in the bar beside it.
        const Box panel = screenBox(s, "Panel");
        // Subtracting 3 undoes screenBox's inset and gives the panel's real left edge, 60 canvas
        // units from the canvas's own. The pixel of slack covers the cut to whole pixels.
        EXPECT_NEAR(panel.x0 - 3, c.barWidth + 60.0f * m.scale(), 1.0f);
        const Box b = screenBox(s, "Panel/Button");
        EXPECT_GT(shareOf(frame, b.x0, b.y0, b.x1, b.y1, buttonOrange), 0.6f) << c.screen.x;
        if (c.barWidth > 0) {
            EXPECT_LT(shareOf(frame, 0, panel.y0, panel.x0 - 2, panel.y1, buttonOrange), 0.01f);
        }

        auto* controller = s.object("Panel").getComponent<ShowcasePanel>();
        // Drops what was recorded during the first second, so the single play expected below can
        // only come from the tap.
        s.sound.clear();
        s.tap(s.onScreen("Panel/Button"));
        EXPECT_EQ(controller->clicks(), 1) << c.screen.x;
        EXPECT_EQ(s.object("Panel/Clicks").getComponent<Text>()->text, "Clicks: 1");
        ASSERT_EQ(s.sound.plays().size(), 1u);
        EXPECT_EQ(s.sound.plays()[0].clip, "click");
        EXPECT_FLOAT_EQ(s.sound.plays()[0].volume, 2.0f);
        EXPECT_FALSE(s.sound.plays()[0].loop);
        // Beside the button the press is no click.
        s.tap({static_cast<float>(b.x1 + 30), static_cast<float>((b.y0 + b.y1) / 2)});
        // The count stays at 1: that press landed about 27 pixels past the button's edge, since
        // b.x1 lies 3 inside it.
        EXPECT_EQ(controller->clicks(), 1);
    }
}

TEST(ShowcaseRender, EachSkyPaintsItsOwnZenith) {
    for (int i = 0; i < kSkyCount; ++i) {
        ShowcaseWorld s;
        const SkyPreset preset = skyPreset(static_cast<SkyKind>(i));
        applySky(preset, *s.settings, s.object("Sun").getComponent<Light>());
        // Look straight up so only the sky's upper part is in view.
        s.object("Main Camera").transform().setEulerAngles({-80.0f, 0.0f, 0.0f});
        // The UI would otherwise be averaged into the sky's colour.
        s.object("Canvas").setActive(false);
        s.world.runFor(0.1);
        const PixelImage frame = renderFrame(s.world);
        keepFrame(frame, "sky " + preset.sky->name);
        const Vec3 seen = Vec3(frame.average(0, 0, frame.width, frame.height));
        int nearest = -1;
        float best = 1e9f;
        for (int k = 0; k < kSkyCount; ++k) {
            const SkyPreset other = skyPreset(static_cast<SkyKind>(k));
            // The expected mean is three parts zenith to one part horizon. Taking the nearest of
            // all the presets instead of a fixed limit means a sky fails as soon as another one
            // matches the frame better.
            const float d = glm::length(seen - glm::mix(other.sky->horizon, other.sky->zenith, 0.75f));
            if (d < best) best = d, nearest = k;
        }
        EXPECT_EQ(nearest, i) << preset.sky->name;
    }
}

// The sun's disc is drawn over the sky, sharp, where the light comes from, and only there.
TEST(ShowcaseRender, SunDiscShowsTowardTheLight) {
    ShowcaseWorld s;
    SkyPreset preset = skyPreset(SkyKind::Sunset);
    // Edits a copy, because the preset holds its material through a shared pointer and a change
    // made there could show up in other users of that sky.
    auto sky = std::make_shared<SkyMaterial>(*preset.sky);
    sky->cloudCover = 0.0f;  // nothing in front of the disc
    sky->sunColor = {1.0f, 1.0f, 1.0f};
    preset.sky = sky;
    Light* light = s.object("Sun").getComponent<Light>();
    applySky(preset, *s.settings, light);
    const Vec3 toSun = -light->direction();
    Transform& camera = s.object("Main Camera").transform();
    // Looking against the light's direction puts the sun in the exact centre of the frame, where
    // the first sample is taken.
    camera.lookAt(camera.position() + toSun);
    s.object("Canvas").setActive(false);
    s.world.runFor(0.1);
    const PixelImage frame = renderFrame(s.world);
    keepFrame(frame, "sun disc");
    const int cx = frame.width / 2, cy = frame.height / 2;
    const Vec3 centre = Vec3(frame.average(cx - 2, cy - 2, cx + 2, cy + 2));
    // The smallest channel is tested, so all three must exceed 0.95, as the white set in sunColor
    // requires.
    EXPECT_GT(glm::min(centre.x, glm::min(centre.y, centre.z)), 0.95f) << "the disc is the sun's colour";
    // Well outside the disc (a fifth of the frame's height away) the sky's own colour.
    const int off = frame.height / 5;
    const Vec3 beside = Vec3(frame.average(cx + off - 2, cy - 2, cx + off + 2, cy + 2));
    EXPECT_LT(beside.z, 0.8f) << "no disc beside it";
}

}  // namespace
}  // namespace dh
