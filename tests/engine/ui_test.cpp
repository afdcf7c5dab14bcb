/*
 * Puts touches and typed text through a UiSystem and checks which element answers, how canvas
 * units map to the screen, and what goes on while the world is paused. The fixture sets up one
 * canvas on a 1920 x 1080 screen, where a canvas unit is one pixel, so elements and touches share
 * the same numbers until a test resizes the screen. Touches are queued on the world's input and
 * take effect when a frame runs, so a press and its release get a frame each.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {
namespace {

struct Ui : testing::Test {
    World world;
    UiSystem* ui = world.addSystem<UiSystem>(world);
    GameObject* canvas = nullptr;

    Ui() {
        world.input().setScreenSize(1920, 1080);
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    GameObject* element(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent ? parent : canvas);
        // Relative to the parent: a child at 0, 0 sits in the middle of its button, not in a
        // corner of the canvas.
        o->transform().setLocalPosition({centre.x, centre.y, 0});
        o->addComponent<UiRect>()->size = size;
        return o;
    }
    void tap(Vec2 screen) {
        world.input().touchDown(0, screen);
        world.runFrames(1);
        world.input().touchUp(0, screen);
        world.runFrames(1);
    }
};

TEST_F(Ui, TapReachesTheTopmostActiveButtonAndItsLabelDoesNotBlockIt) {
    int backClicks = 0, frontClicks = 0;
    GameObject* back = element("back", {960, 540}, {400, 200});
    back->addComponent<Image>();
    back->addComponent<Button>()->onClick = [&] { ++backClicks; };
    // Same centre as the back button but created later, so it lies on top. It covers x 860 to
    // 1060, the back one x 760 to 1160; that is why a tap at x 1100 reaches the back one.
    GameObject* front = element("front", {960, 540}, {200, 100});
    front->addComponent<Button>()->onClick = [&] { ++frontClicks; };
    // As large as the button itself, so a label that took presses would leave no free spot to
    // click.
    GameObject* label = element("label", {0, 0}, {200, 100}, front);
    label->addComponent<Text>()->text = "Play";
    GameObject* icon = element("icon", {0, 0}, {50, 50}, front);
    icon->addComponent<Image>();  // a picture on the button: the press bubbles to the button

    tap({960, 540});
    EXPECT_EQ(frontClicks, 1);
    tap({1100, 540});  // outside the front button, inside the back one
    EXPECT_EQ(backClicks, 1);
    front->setActive(false);
    tap({960, 540});
    EXPECT_EQ(backClicks, 2);
    EXPECT_EQ(frontClicks, 1);
    // A pop-up scaled to zero covers nothing.
    back->transform().setLocalScale({0, 0, 0});
    tap({960, 540});
    EXPECT_EQ(backClicks, 2);
}

TEST_F(Ui, ReleaseOutsideTheButtonIsNoClickAndTheReleaseGoesToThePressedArea) {
    int clicks = 0;
    GameObject* b = element("b", {300, 300}, {100, 100});
    b->addComponent<Button>()->onClick = [&] { ++clicks; };
    // Finger 3 presses inside the button (250 to 350 on both axes) and lets go far outside it. A
    // click needs both ends on the button.
    world.input().touchDown(3, {300, 300});
    world.runFrames(1);
    world.input().touchUp(3, {900, 900});
    world.runFrames(1);
    EXPECT_EQ(clicks, 0);

    GameObject* area = element("touch", {960, 200}, {1920, 400});
    auto* pa = area->addComponent<PointerArea>();
    world.input().touchDown(1, {500, 100});
    world.runFrames(1);
    EXPECT_TRUE(pa->isPressed());
    ASSERT_NE(world.input().touch(1), nullptr);
    world.input().touchMove(1, {1500, 900});  // dragged off the area
    // Move and release arrive in the same frame, well below the area's 0 to 400 span in y. The
    // area must still hear of the release, or it would stay pressed for good.
    world.input().touchUp(1, {1500, 900});
    world.runFrames(1);
    EXPECT_FALSE(pa->isPressed());
    EXPECT_EQ(world.input().touchCount(), 0);
}

TEST_F(Ui, CanvasIsLetterboxedInAWideWindow) {
    world.input().setScreenSize(2000, 1000);  // 2:1
    const CanvasMapping m = ui->mapping();
    // The tighter side decides: 1000 / 1080 is about 0.926, while 2000 / 1920 would be about
    // 1.042. The canvas is then about 1778 pixels wide, which leaves a bar of about 111 on each
    // side.
    EXPECT_FLOAT_EQ(m.scale(), 1000.0f / 1080.0f);
    const Vec2 centre = m.toScreen({960, 540});
    EXPECT_FLOAT_EQ(centre.x, 1000.0f);
    EXPECT_FLOAT_EQ(centre.y, 500.0f);
    EXPECT_NEAR(m.toCanvas(m.toScreen({0, 1080})).y, 1080.0f, 1e-3f);
    int clicks = 0;
    element("corner", {50, 50}, {100, 100})->addComponent<Button>()->onClick = [&] { ++clicks; };
    tap(m.toScreen({50, 50}));
    // The button starts at canvas x 0, about 111 pixels in, so x 10 misses it.
    tap({10, 10});  // in the bar left of the canvas
    EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, InputFieldTakesTypedTextWithinItsLimitAndEndsOnSubmit) {
    GameObject* f = element("name", {960, 540}, {400, 80});
    auto* field = f->addComponent<InputField>();
    field->characterLimit = 5;
    std::string ended;
    field->onEndEdit = [&](const std::string& t) { ended = t; };
    ui->typeText("ignored");  // nothing focused yet
    tap({960, 540});
    ASSERT_TRUE(field->focused());
    // The limit of five keeps "abcde", and the backspace leaves "abcd". The text typed before the
    // tap gave focus has left no trace.
    ui->typeText("abcdefg");
    ui->backspace();
    EXPECT_EQ(field->text, "abcd");
    ui->submit();
    EXPECT_EQ(ended, "abcd");
    EXPECT_FALSE(field->focused());
}

// The pause holds the clock: no update, timer or physics step runs, yet the pause screen's
// buttons answer, pausedUpdate runs, sound goes quiet and comes back at its volume.
TEST_F(Ui, APausedWorldHoldsItsClockButItsButtonsStillAnswer) {
    struct Counter : Component {
        int updates = 0, held = 0, steps = 0;
        void update() override { ++updates; }
        void fixedUpdate() override { ++steps; }
        void pausedUpdate() override { ++held; }
    };
    RecordingAudioBackend sound;
    auto* audio = world.addSystem<AudioSystem>(&sound);
    audio->setMasterVolume(0.8f);
    auto* counter = world.createObject("counter")->addComponent<Counter>();
    int clicks = 0, timers = 0;
    element("resume", {960, 540}, {400, 200})->addComponent<Button>()->onClick = [&] { ++clicks; };
    world.runFor(0.1);
    // Due 0.05 s from now, well inside the five seconds asked for below, so it would fire if the
    // pause let the clock move.
    world.clock().scheduleIn(0.05, [&] { ++timers; });

    world.setPaused(true);
    EXPECT_EQ(sound.masterVolume(), 0.0f);
    const double at = world.now();
    const int updates = counter->updates, steps = counter->steps;
    world.runFor(5.0);
    world.runFrames(3);
    // Has to return false rather than loop for ever, as the clock it waits on stands still.
    EXPECT_FALSE(world.runUntil([&] { return timers > 0; }, 5.0));
    EXPECT_EQ(world.now(), at);
    EXPECT_EQ(counter->updates, updates);
    EXPECT_EQ(counter->steps, steps);
    EXPECT_EQ(timers, 0);
    // Five held frames in all, though two of the calls above ask for five seconds each: a paused
    // world does not play out the time. Checked before the tap, which runs two more frames.
    EXPECT_EQ(counter->held, 5);
    tap({960, 540});
    EXPECT_EQ(clicks, 1);

    world.setPaused(false);
    EXPECT_FLOAT_EQ(sound.masterVolume(), 0.8f);
    // The timer kept its remaining 0.05 s through the pause, so 0.1 s is enough for it to fire
    // once.
    world.runFor(0.1);
    EXPECT_EQ(timers, 1);
    EXPECT_GT(counter->updates, updates);
}

}  // namespace
}  // namespace dh
