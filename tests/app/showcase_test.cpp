/*
 * Drives the showcase with touches and checks the car's state and the recorded sounds, without
 * rendering anything. The touch tests first let the world run for a second, send events through
 * its input with frames in between, then read the car's transform or the plays logged in s.sound.
 * Clearing that log before a tap leaves only the sounds that follow it.
 */
#include <gtest/gtest.h>

#include "content/showcase/showcase_car.h"
#include "engine/audio/audio_system.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/render_model/camera.h"
#include "app/support/showcase_world.h"

namespace dh {
namespace {

Vec2 carOnScreen(ShowcaseWorld& s) {
    const Vec3 p = Camera::main(s.world)->worldToScreenPoint(s.object("Car").transform().transformPoint({0, 0.6f, 0}),
                                                             s.world.input().screenSize());
    return {p.x, p.y};
}

TEST(Showcase, DragOffTheUiTurnsTheCarAndADragFromThePanelDoesNot) {
    struct Case {
        const char* what;
        Vec2 start;  // pixels
        float dx;
        float turn;  // degrees, clockwise seen from above
    };
    // The turn is proportional to the drag: 320 pixels give 90 degrees, so one pixel is 0.28125
    // degrees and 64 pixels to the left give -18.
    for (const Case c : {Case{"right across a quarter", {800, 150}, 320, 90}, Case{"left a bit", {1000, 600}, -64, -18},
                         Case{"starting on the panel", {200, 300}, 320, 0}}) {
        ShowcaseWorld s;
        s.world.runFor(1.0);
        const float before = s.object("Car").transform().eulerAngles().y;
        s.world.input().touchDown(2, c.start);
        s.world.runFrames(1);
        for (int i = 1; i <= 4; ++i) {
            // Four equal steps with a frame each, to x = 880, 960, 1040 and 1120 in the first
            // case. The release repeats the last point, so it adds no further movement.
            s.world.input().touchMove(2, c.start + Vec2(c.dx * static_cast<float>(i) / 4.0f, 0.0f));
            s.world.runFrames(1);
        }
        s.world.input().touchUp(2, c.start + Vec2(c.dx, 0.0f));
        s.world.runFrames(1);
        EXPECT_NEAR(deltaDegrees(before, s.object("Car").transform().eulerAngles().y), c.turn, 0.01f) << c.what;
    }
}

TEST(Showcase, TapOnTheCarMakesItHopWithASound) {
    ShowcaseWorld s;
    s.world.runFor(1.0);
    auto* car = s.object("Car").getComponent<ShowcaseCar>();
    s.sound.clear();
    s.tap(carOnScreen(s));
    EXPECT_EQ(car->hops(), 1);
    ASSERT_EQ(s.sound.plays().size(), 1u);
    EXPECT_EQ(s.sound.plays()[0].clip, "pickup");
    EXPECT_GT(s.object("Car").transform().position().y, 0.1f);  // in the air
    s.world.runFor(1.0);
    EXPECT_FLOAT_EQ(s.object("Car").transform().position().y, 0.0f);  // and back on the road
}

TEST(Showcase, EngineLoopsQuietlyAndTheMasterVolumeReachesTheDevice) {
    ShowcaseWorld s;
    s.world.runFrames(1);
    bool engine = false;
    for (const auto& p : s.sound.plays())
        if (p.clip == "engine") {
            engine = true;
            EXPECT_TRUE(p.loop);
            EXPECT_FLOAT_EQ(p.volume, 0.35f);
        }
    EXPECT_TRUE(engine);
    s.world.system<AudioSystem>()->setMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(s.sound.masterVolume(), 0.25f);
    // No frame runs before the check, so deactivating the car must itself end the engine's voice.
    s.object("Car").setActive(false);  // a hidden car is silent
    EXPECT_TRUE(s.sound.voices().empty());
}

}  // namespace
}  // namespace dh
