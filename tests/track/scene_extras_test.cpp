// The self-removing effect, the random sky and the splatter test hook.
#include <gtest/gtest.h>

#include <set>

#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "track/destroy.h"
#include "track/sky_box.h"
#include "track/test.h"

namespace dh {
namespace {

// The removal is checked by object count, as the pointer may no longer be read once the time is
// up: 2.49 + 0.03 = 2.52 s, just past 2.5.
TEST(SceneExtras, AnEffectRemovesItselfAfterItsTime) {
    World w;
    GameObject* fx = w.createObject("blood");
    fx->addComponent<destroy>()->time = 2.5f;
    w.runFor(2.49);
    EXPECT_FALSE(fx->destroyed());
    const std::size_t alive = w.objectCount();
    w.runFor(0.03);
    EXPECT_EQ(w.objectCount(), alive - 1) << "removed, not just hidden";
}

TEST(SceneExtras, EachRaceDrawsOneOfTheFiveSkies) {
    std::set<const SkyMaterial*> drawn;
    std::array<SkyRef, 5> skies;
    // Five separate materials, told apart by address; the array keeps them alive while the set
    // holds bare pointers.
    for (auto& s : skies) s = std::make_shared<SkyMaterial>();
    // The seeds are fixed, so each run draws the same skies. With equal chances, 60 draws would
    // miss one of the five less than once in 100,000 times.
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        World w(seed);
        auto* settings = w.addSystem<RenderSettings>();
        auto* box = w.createObject("SkyBox")->addComponent<SkyBox>();
        box->skybox1 = skies[0], box->skybox2 = skies[1], box->skybox3 = skies[2];
        box->skybox4 = skies[3], box->skybox5 = skies[4];
        w.runFrames(1);
        ASSERT_TRUE(settings->sky);
        drawn.insert(settings->sky.get());
    }
    EXPECT_EQ(drawn.size(), 5u);
}

TEST(SceneExtras, TheTestHookMakesASplatterWhereItStands) {
    World w;
    GameObject* hook = w.createObject("test");
    hook->transform().setPosition(Vec3(3.0f, 0.0f, 4.0f));
    auto* t = hook->addComponent<test>();
    GameObject* made = nullptr;
    // The factory leaves the new object unplaced, so the position checked below must come from the
    // hook.
    t->blood = [&](World& ww) { return made = ww.createObject("blood"); };
    t->buttonTest();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform().position(), Vec3(3.0f, 0.0f, 4.0f));
}

}  // namespace
}  // namespace dh
