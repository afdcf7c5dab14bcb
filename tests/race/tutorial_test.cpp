// The first race's steering hint: the hand's swing, and a tap that puts the hint away.
#include "race/tutorial.h"

#include <gtest/gtest.h>

#include "content/race_scene/steering_hint.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event.h"
#include "engine/world.h"

namespace dh {
namespace {

// Builds the steering hint under a canvas and runs it on virtual time, checking the hand's
// position at chosen moments. The panel gets one frame before a test activates it, and handX()
// reads the hand's local x, so positions are compared with the resting place.
struct Hint {
    World world;
    GameObject* panel = nullptr;
    tutorial* hint = nullptr;
    Hint() {
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        panel = buildSteeringHint(world, canvas);
        hint = panel->getComponent<tutorial>();
        world.runFrames(1);
    }
    float handX() const { return hint->center->transform().localPosition().x; }
};

TEST(SteeringHint, TheHandSwingsBothWaysUntilTapped) {
    Hint h;
    ASSERT_NE(h.hint, nullptr);
    const float start = h.handX();
    h.panel->setActive(true);
    // One kSwing takes 0.6 s, so the peaks fall at 0.6 and 3.0 s, the far end at 1.8 s and the
    // centre at 2.4 s.
    h.world.runFor(0.6);
    EXPECT_FLOAT_EQ(h.handX(), start + tutorial::kSwing);
    h.world.runFor(1.2);
    EXPECT_FLOAT_EQ(h.handX(), start - tutorial::kSwing);
    h.world.runFor(0.6);
    EXPECT_NEAR(h.handX(), start, 1e-3f) << "half way back";
    h.world.runFor(0.6);
    EXPECT_FLOAT_EQ(h.handX(), start + tutorial::kSwing);
}

TEST(SteeringHint, ATapDuringTheFirstSwingHidesItAndStopsTheHand) {
    Hint h;
    h.panel->setActive(true);
    h.world.runFor(0.3);
    h.hint->onPointerDown(PointerEvent{});
    EXPECT_FALSE(h.hint->enabled());
    h.world.runFor(0.21);
    EXPECT_FALSE(h.panel->activeSelf()) << "hidden within 0.2 s";
    // By now 0.3 + 0.21 + 0.8 = 1.31 s have passed, beyond the 1 s limit.
    h.world.runFor(0.8);
    EXPECT_FALSE(h.hint->controls->activeSelf()) << "the swinging ends after 1 s in all";
    const float x = h.handX();
    h.world.runFor(3.0);
    EXPECT_FLOAT_EQ(h.handX(), x);
}

}  // namespace
}  // namespace dh
