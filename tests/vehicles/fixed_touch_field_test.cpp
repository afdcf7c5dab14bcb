/*
 * Checks the drag distance a touch field reports each frame, for fingers and for the mouse. A
 * pointer-down event ties the field to one pointer, later positions come from the world's input,
 * and a frame has to run before TouchDist reflects them.
 */
#include "vehicles/fixed_touch_field.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/pointer_event.h"
#include "engine/world.h"

namespace dh {
namespace {

struct TouchArea : testing::Test {
    World world;
    FixedTouchField* field = nullptr;
    void SetUp() override {
        field = world.createObject("touch")->addComponent<FixedTouchField>();
        world.runFrames(1);
    }
    // Calls the handler directly, so each test also has to register the same pointer with
    // world.input().
    void press(int id, Vec2 at) {
        PointerEvent e;
        e.pointerId = id;
        e.screenPosition = at;
        field->onPointerDown(e);
    }
};

TEST_F(TouchArea, DragDistancePerFrame) {
    EXPECT_EQ(field->TouchDist, Vec2(0.0f));
    world.input().touchDown(0, Vec2(500.0f, 200.0f));
    press(0, Vec2(500.0f, 200.0f));
    struct Step {
        float x;      // finger x at this frame
        float dist;   // TouchDist.x after it
    };
    // Distances are frame to frame, not from the press: 510.2 to 505 gives -5.2, and a resting
    // finger gives 0.
    const Step steps[] = {{510.0f, 10.0f}, {510.2f, 0.2f}, {510.2f, 0.0f}, {505.0f, -5.2f}};
    for (const Step& s : steps) {
        world.input().touchMove(0, Vec2(s.x, 200.0f));
        world.runFrames(1);
        EXPECT_NEAR(field->TouchDist.x, s.dist, 1e-3f) << s.x;
    }
    field->onPointerUp(PointerEvent{});
    world.runFrames(1);
    EXPECT_EQ(field->TouchDist, Vec2(0.0f));
}

TEST_F(TouchArea, FollowsItsOwnFingerWhenAnotherOneLifts) {
    // Finger 0 rests on the power button; finger 1 steers; finger 0 lifts.
    world.input().touchDown(0, Vec2(1800.0f, 100.0f));
    world.input().touchDown(1, Vec2(400.0f, 200.0f));
    // Once finger 0 lifts, finger 1 is the only touch left, so it must be followed by id and not
    // by its place among the touches.
    press(1, Vec2(400.0f, 200.0f));
    world.runFrames(1);
    world.input().touchUp(0, Vec2(1800.0f, 100.0f));
    world.runFrames(1);
    world.input().touchMove(1, Vec2(403.0f, 200.0f));
    world.runFrames(1);
    EXPECT_NEAR(field->TouchDist.x, 3.0f, 1e-4f);
}

TEST_F(TouchArea, MouseDragSteersToo) {
    world.input().mouseDown(Vec2(300.0f, 300.0f));
    press(-1, Vec2(300.0f, 300.0f));
    world.input().mouseMove(Vec2(298.0f, 300.0f));
    // No frame ran between press and move, so -2 is measured from the press position, 298 - 300.
    world.runFrames(1);
    EXPECT_NEAR(field->TouchDist.x, -2.0f, 1e-4f);
}

}  // namespace
}  // namespace dh
