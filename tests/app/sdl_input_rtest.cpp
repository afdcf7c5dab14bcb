/*
 * Hand-built SDL events go through SdlInput, and the results are checked in three places: the
 * world's Input, a focused text field and the Requests that the handler fills. The helper
 * functions build zeroed events with just the fields a case needs, and the fixture's send passes
 * them on at once, without SDL's queue. World frames are run only where the UI has to react to a
 * touch.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render/display.h"
#include "engine/render/sdl_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "app/support/showcase_world.h"

namespace dh {
namespace {

// SDL gives finger positions as fractions of the window counted from the top left, unlike the
// mouse, which comes in whole window units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Motion and button data are separate members of the SDL_Event union, so the type decides which
// one is filled.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Members are built in declaration order, so world must stay above ui and input, which take it.
// The same requests object serves every send of a test and is not cleared in between.
struct SdlEvents : testing::Test {
    World world;
    UiSystem* ui = world.addSystem<UiSystem>(world);
    SdlInput input{world, offscreenDisplay()};  // 1280 x 720
    SdlInput::Requests requests;

    void send(const SDL_Event& e) { input.handle(e, requests); }
};

TEST_F(SdlEvents, TouchesAndTheMouseArriveInPixelsFromTheBottomLeft) {
    EXPECT_EQ(world.input().screenSize(), Vec2(1280, 720));
    send(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    send(finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f));
    ASSERT_EQ(world.input().touchCount(), 2);
    // 0.25 * 1280 = 320 across, and 720 - 0.25 * 720 = 540 up.
    EXPECT_EQ(world.input().touch(0)->position, Vec2(320, 540));  // y counts up from the bottom
    EXPECT_EQ(world.input().touch(1)->position, Vec2(640, 0));
    send(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f));
    EXPECT_EQ(world.input().touch(0)->position, Vec2(640, 360));
    send(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    world.input().endFrame();
    // Finger 42 is still down as touch 1, so the new finger takes 0.
    send(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));  // the freed small id is given again
    EXPECT_NE(world.input().touch(0), nullptr);
    EXPECT_EQ(world.input().touch(0)->position, Vec2(128, 648));

    send(mouse(SDL_MOUSEMOTION, 100, 100));
    EXPECT_EQ(world.input().mousePosition(), Vec2(100, 620));
    send(mouse(SDL_MOUSEBUTTONDOWN, 120, 380));
    EXPECT_TRUE(world.input().mouseButton());
    ASSERT_NE(world.input().touch(-1), nullptr);  // the mouse presses like a finger
    EXPECT_EQ(world.input().touch(-1)->position, Vec2(120, 340));
    send(mouse(SDL_MOUSEMOTION, 300, 300, SDL_TOUCH_MOUSEID));  // a touch's copy: ignored
    EXPECT_EQ(world.input().mousePosition(), Vec2(120, 340));
    send(mouse(SDL_MOUSEBUTTONUP, 120, 380));
    EXPECT_FALSE(world.input().mouseButton());
}

TEST_F(SdlEvents, KeysTypeIntoTheFocusedFieldAndAskForTheOverlayAndQuit) {
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* o = world.createObject("Field", canvas);
    // The tap below lands at 640, 360; times 1.5 that is 960, 540, the field's centre. Unscaled,
    // it would miss the 400 x 100 field.
    o->transform().setLocalPosition({960, 540, 0});
    o->addComponent<UiRect>()->size = {400, 100};
    auto* field = o->addComponent<InputField>();
    std::string ended;
    field->onEndEdit = [&](const std::string& t) { ended = t; };
    world.input().touchDown(0, {640, 360});
    world.runFrames(1);
    world.input().touchUp(0, {640, 360});
    world.runFrames(1);
    ASSERT_TRUE(field->focused());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Zoë");
    send(text);
    EXPECT_EQ(field->text, "Zoë");
    send(key(SDLK_BACKSPACE));
    EXPECT_EQ(field->text, "Zo");  // one character, two bytes
    send(key(SDLK_RETURN));
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, "Zo");

    EXPECT_FALSE(requests.toggleOverlay);
    // The repeat has to be tried before the real press, as the flag would already be set
    // afterwards.
    send(key(SDLK_F1, true));  // held keys repeat: no toggle
    EXPECT_FALSE(requests.toggleOverlay);
    send(key(SDLK_F1));
    EXPECT_TRUE(requests.toggleOverlay);
    send(key(SDLK_F11));
    EXPECT_TRUE(requests.toggleFullscreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(requests.quit);
}

}  // namespace
}  // namespace dh
