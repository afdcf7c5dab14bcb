// The sandbox screens the game draws: the confirm dialog and the ad, answered by their buttons,
// by the clock, or by a scene load.
#include <gtest/gtest.h>

#include <optional>

#include "content/sandbox_screens/sandbox_screens.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "services/purchasing.h"

namespace dh {
namespace {

// The world is declared first because the initializer of screens uses it, and members are built in
// declaration order.
struct Screens : ::testing::Test {
    World world;
    SandboxScreens* screens = world.addSystem<SandboxScreens>(world);
    std::optional<bool> answer;
    // Counts the calls, since answer alone cannot show whether the same value was delivered twice.
    int answers = 0;
    void SetUp() override {
        world.scenes().registerScene("next", [](World& w) { w.createObject("next"); });
    }
    // The callback writes into the fixture, so the count runs on through a test: three screens
    // give 1, 2 and then 3.
    std::function<void(bool)> record() {
        return [this](bool a) {
            answer = a;
            ++answers;
        };
    }
    // The frame after the click lets its effects show before the caller looks. A failed ASSERT
    // here leaves only this helper, and the test itself carries on.
    void tap(const char* name) {
        GameObject* o = world.find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        world.runFrames(1);
    }
};

TEST_F(Screens, TheDialogShowsTheProductOverEverythingAndAnswersOnce) {
    Product p;
    p.title = "15,000 coins";
    p.priceText = "$2.49";
    screens->confirmPurchase(p, record());
    world.runFrames(1);
    EXPECT_EQ(world.find("textProduct")->getComponent<Text>()->text, "15,000 coins");
    EXPECT_EQ(world.find("textPrice")->getComponent<Text>()->text, "$2.49");
    EXPECT_EQ(world.find("sandboxPurchase")->getComponent<Canvas>()->sortingOrder, SandboxScreens::kSortingOrder);
    Button* buy = world.find("buttonBuy")->getComponent<Button>();
    // Two clicks land within one frame, before the dialog has gone; the second must not produce
    // another answer.
    buy->click();
    buy->click();
    world.runFrames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(world.find("sandboxPurchase"), nullptr);

    screens->confirmPurchase(p, record());
    world.runFrames(1);
    tap("buttonCancel");
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(answer, false);

    // Nobody presses a button this time. Loading a scene must still answer, and the answer is no,
    // so a waiting caller is not left hanging.
    screens->confirmPurchase(p, record());
    world.scenes().loadScene("next");  // the dialog goes with its scene
    world.runFrames(1);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(answer, false);
}

TEST_F(Screens, TheAdCountsDownAndOnlyAWholeViewingCounts) {
    screens->showAd(5.0, record());
    world.runFrames(1);
    EXPECT_EQ(world.find("textCountdown")->getComponent<Text>()->text, "Reward in 5");
    // About 2.9 of the 5 seconds remain, which is shown as 3. Running 2.1 seconds instead of 2
    // keeps the check away from the moment the number changes.
    world.runFor(2.1);
    EXPECT_EQ(world.find("textCountdown")->getComponent<Text>()->text, "Reward in 3");
    tap("buttonCloseAd");
    EXPECT_EQ(answer, false) << "closed early";

    // Running past 5 seconds changes the text but leaves the ad on screen; the close button is
    // then tapped, and the count of 2 shows that each viewing answered once.
    screens->showAd(5.0, record());
    world.runFor(5.1);
    EXPECT_EQ(world.find("textCountdown")->getComponent<Text>()->text, "Reward earned");
    tap("buttonCloseAd");
    EXPECT_EQ(answer, true);
    EXPECT_EQ(answers, 2);

    // Six seconds is past the full viewing, yet the reward still depends on closing the ad, so a
    // scene load at this point answers false.
    screens->showAd(5.0, record());
    world.runFor(6.0);
    world.scenes().loadScene("next");
    world.runFrames(1);
    EXPECT_EQ(answer, false) << "taken away, not closed";
    EXPECT_EQ(answers, 3);
}

}  // namespace
}  // namespace dh
