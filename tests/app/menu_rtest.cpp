// The menu's screens drawn offscreen and checked where their panels are: the loading screen, the
// main page, the race tab and the garage. DH_KEEP_FRAMES keeps the frames to look at.
#include <gtest/gtest.h>

#include "app/support/run_program.h"
#include "app/support/showcase_world.h"
#include "content/menu_scene/track_pictures.h"
#include "engine/input.h"
#include "engine/render/renderer.h"
#include "menu/support/menu_world.h"

namespace dh::testing {
namespace {

constexpr float kScale = 1280.0f / 1920.0f;  // canvas units to pixels at 1280 x 720

// Share of the pixels in a canvas rectangle (centre and size in canvas units) passing `test`.
template <class Test>
float shareIn(const PixelImage& image, Vec2 centre, Vec2 size, Test test) {
    const Vec2 lo = (centre - size * 0.5f) * kScale, hi = (centre + size * 0.5f) * kScale;
    return shareOf(image, static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x), static_cast<int>(hi.y),
                   test);
}

bool orange(const Vec4& p) { return p.x > 0.85f && p.y > 0.4f && p.y < 0.7f && p.z < 0.3f; }
bool dark(const Vec4& p) { return p.x < 0.2f && p.y < 0.2f && p.z < 0.25f; }
bool white(const Vec4& p) { return p.x > 0.8f && p.y > 0.8f && p.z > 0.8f; }
// The panels' dark blue-grey, with or without the rows on it.
bool panel(const Vec4& p) { return p.x < 0.35f && p.y < 0.35f && p.z < 0.45f && p.z >= p.x; }

// The track pictures as the program makes them (rendered once per build and kept), in place of the
// stand-ins of the menu tests without a renderer.
void useRenderedTrackPictures() {
    static const bool registered = [] {
        TrackPictureOptions o;
        o.render = [](const World& world, int width, int height) {
            offscreenRenderer().render(world, width, height);
            return offscreenRenderer().readPixels();
        };
        // A folder of its own: the program's pictures carry its version in their keys.
        o.cacheFolder = deadheatProgram().parent_path() / "test-cache" / "in-process-track-pictures";
        registerTrackPictures(sharedCatalog(), o);
        return true;
    }();
    (void)registered;
}

struct MenuScreens : ::testing::Test {
    MenuWorld w;
    MenuScreens() {
        useRenderedTrackPictures();
        w.world.input().setScreenSize(1280, 720);
    }
    PixelImage frame(const std::string& name) {
        PixelImage image = renderFrame(w.world);
        keepFrame(image, name);
        return image;
    }
};

TEST_F(MenuScreens, TheLoadingScreenCoversAllWithTitleAndPercentage) {
    w.returningDevice();
    w.openMenu();
    w.answer("getSeason", seasonAnswer());
    w.answer("getPlayer", playerAnswer());
    w.answer("getRivals", rivalsAnswer(false));
    ASSERT_TRUE(w.menu().panelLoad->activeSelf());
    const PixelImage image = frame("menu-loading");
    EXPECT_GT(shareIn(image, {960, 540}, {1920, 1080}, dark), 0.85f);
    EXPECT_GT(shareIn(image, {960, 645}, {640, 110}, orange), 0.08f) << "the title";
    EXPECT_GT(shareIn(image, {960, 390}, {300, 50}, white), 0.02f) << "the percentage";
}

TEST_F(MenuScreens, AnAppTooOldForTheServerShowsTheUpdatePanel) {
    w.returningDevice();
    w.openMenu();
    w.answer("getSeason", seasonAnswer("9.5"));
    w.world.runFor(0.5);
    MainMenu& m = w.menu();
    ASSERT_TRUE(m.UpdatePart->activeInHierarchy());
    EXPECT_FALSE(m.InternetPart->activeSelf());
    EXPECT_EQ(w.count("getPlayer"), 0);
    const PixelImage image = frame("menu-update");
    EXPECT_GT(shareIn(image, {960, 370}, {300, 90}, orange), 0.6f) << "the update button";
    EXPECT_GT(shareIn(image, {960, 580}, {700, 60}, white), 0.05f) << "the message";
    EXPECT_GT(shareIn(image, {960, 540}, {860, 520}, panel), 0.6f) << "an opaque card";
}

TEST_F(MenuScreens, AnEndedSeasonShowsThePlaceAndTheReward) {
    auto f = playerFields(2);
    f[1] = "2.004";  // 4000 points in season 2, the one that ended
    w.startReturningPlayer(joinFields(f));
    MainMenu& m = w.menu();
    ASSERT_TRUE(m.panelReward->activeSelf());
    EXPECT_FALSE(m.panelMain->activeSelf());
    EXPECT_EQ(m.placeTextRewardL->text, "#8") << "the rivals scored 500000 each";
    EXPECT_TRUE(m.panelRace2->activeInHierarchy());
    const PixelImage image = frame("menu-season-end");
    EXPECT_GT(shareIn(image, {960, 290}, {280, 80}, orange), 0.6f) << "the OK button";
    EXPECT_GT(shareIn(image, {960, 780}, {500, 70}, orange), 0.05f) << "the title";
    w.answer("endSeason", kServerTime);
    w.tap("ButtonRewardReady");
    w.world.runFor(0.3);
    EXPECT_FALSE(m.panelReward->activeSelf());
    EXPECT_TRUE(m.panelMain->activeSelf());
}

TEST_F(MenuScreens, TheMainPageShowsPlayOverThePodium) {
    w.startReturningPlayer();
    w.world.runFor(1.0);  // the camera has settled
    const PixelImage image = frame("menu-main");
    EXPECT_GT(shareIn(image, {400, 580}, {420, 120}, orange), 0.6f) << "the Play button";
    EXPECT_GT(shareIn(image, {400, 870}, {600, 110}, orange), 0.15f) << "the title";
    EXPECT_LT(shareIn(image, {1300, 500}, {700, 500}, dark), 0.5f) << "the lit podium, not a panel";
    EXPECT_GT(shareIn(image, {1300, 500}, {700, 500}, [](const Vec4& p) { return p.x > p.y + 0.25f && p.x > p.z + 0.25f; }),
              0.02f)
        << "the red car";
}

TEST_F(MenuScreens, TheRaceTabShowsTheLevelCardAndTheStandings) {
    w.startReturningPlayer();
    w.tap("ButtonPlay");
    w.world.runFor(1.0);
    const PixelImage image = frame("menu-race");
    // Level 1 of the season is track 10: the card shows its rendered picture, colour for colour.
    const SpriteRef picture = sharedCatalog().sprite(trackPictureRef(10));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, kTrackPictureWidth);
    PixelImage shown;
    shown.width = picture->width;
    shown.height = picture->height;
    shown.rgba = picture->rgba;
    const Vec4 want = shown.average(0, 0, shown.width, shown.height);
    const Vec2 lo = Vec2(580 - 280, 560 - 150) * kScale, hi = Vec2(580 + 280, 560 + 150) * kScale;
    const Vec4 seen = image.average(static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x),
                                    static_cast<int>(hi.y));
    EXPECT_LT(glm::length(Vec3(seen) - Vec3(want)), 0.06f) << "the track picture";
    EXPECT_GT(shareIn(image, {580, 100}, {400, 70}, orange), 0.6f) << "the choose-car button";
    EXPECT_GT(shareIn(image, {1670, 470}, {400, 600}, panel), 0.6f) << "the side panel";
    EXPECT_GT(shareIn(image, {1670, 470}, {400, 600}, white), 0.003f) << "names in the standings";
}

TEST_F(MenuScreens, TheGarageShowsTheCarsAndTheChosenCarsFigures) {
    w.startReturningPlayer();
    w.tap("ButtonPlay");
    w.world.runFor(0.5);
    w.tap("buttons1");
    w.world.runFor(0.5);
    w.tap("buttonAddPageLoot");
    w.world.runFor(0.5);
    w.tap("buttonsCarsLoot1");
    w.world.runFor(0.5);
    const PixelImage image = frame("menu-garage");
    const Vec2 car = Vec2(580 - 375 + 150, 470 + 235);  // garage button 1 in canvas units
    EXPECT_GT(shareIn(image, car, {120, 120}, [](const Vec4& p) { return p.x > 0.2f || p.y > 0.2f || p.z > 0.3f; }), 0.08f)
        << "the car picture";
    EXPECT_GT(shareIn(image, car, {150, 145}, orange), 0.05f) << "the selection frame";
    EXPECT_GT(shareIn(image, {1670, 600}, {400, 300}, white), 0.003f) << "the car's figures";
    EXPECT_GT(shareIn(image, {1670, 250}, {280, 60}, white), 0.3f) << "the price tag";
}

}  // namespace
}  // namespace dh::testing
