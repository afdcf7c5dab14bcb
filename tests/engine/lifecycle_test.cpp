/*
 * Runs objects and components through a World and checks when their hooks are called, how
 * activation passes down the hierarchy, and what ends with a scene or a destroyed object. Probe
 * writes its hooks to the log behind gLog, which the Lifecycle fixture sets for the length of a
 * test, while updates are counted instead of logged. Awake waits until a builder has filled in the
 * fields, and start until the world runs a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene_manager.h"
#include "engine/tween_system.h"
#include "engine/world.h"

namespace dh {
namespace {

// Probes are created by addComponent without arguments, so they find the running test's log here.
// While it is null, notes are dropped.
std::vector<std::string>* gLog = nullptr;

struct Probe : Component {
    std::string id;
    int value = 0;  // set by the builder before awake
    void awake() override { note(".awake" + std::to_string(value)); }
    void onEnable() override { note(".enable"); }
    void start() override { note(".start"); }
    void update() override { ++updates; }
    void onDisable() override { note(".disable"); }
    void onDestroy() override { note(".destroy"); }
    void note(const std::string& what) {
        if (gLog) gLog->push_back(id + what);
    }
    int updates = 0;
};

struct Lifecycle : testing::Test {
    std::vector<std::string> log;
    World world;
    void SetUp() override { gLog = &log; }
    // This body runs before the members are destroyed, so hooks called while world is torn down
    // find null and write nothing.
    ~Lifecycle() override { gLog = nullptr; }
};

Template probeTemplate(std::string id) {
    // The id is copied because the builder is called after probeTemplate has returned. The fields
    // are set after addComponent, so a logged value of 7 proves that awake came later still.
    return [id](World& w) {
        GameObject* root = w.createObject(id);
        auto* p = root->addComponent<Probe>();
        p->id = id;
        p->value = 7;
        return root;
    };
}

TEST_F(Lifecycle, AwakeSeesBuilderFieldsAndStartRunsBeforeTheFirstUpdate) {
    GameObject* o = world.instantiate(probeTemplate("a"), {1, 2, 3}, Quat(1, 0, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake7", "a.enable"}));
    EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
    world.runFrames(2);
    EXPECT_EQ(log.back(), "a.start");
    EXPECT_EQ(o->getComponent<Probe>()->updates, 2);
}

TEST_F(Lifecycle, ChildrenFollowTheirParentsActivationAndInactiveObjectsGetNoUpdates) {
    GameObject* parent;
    GameObject* child;
    Probe* probe;
    {
        // Awake waits for the end of this scope, so the hooks log under the id set inside it.
        World::BuildScope building(world);
        parent = world.createObject("p");
        child = world.createObject("c", parent);
        probe = child->addComponent<Probe>();
        probe->id = "c";
    }
    world.runFrames(1);
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    world.runFrames(3);
    // The one update comes from the frame before the parent was switched off; the three frames
    // since added none.
    EXPECT_EQ(probe->updates, 1);
    parent->setActive(true);
    world.runFrames(1);
    EXPECT_EQ(probe->updates, 2);
    // Switching back on repeats enable but neither awake nor start.
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake0", "c.enable", "c.start", "c.disable", "c.enable"}));
}

// activeInHierarchy is kept, not walked: after every change it must still equal activeSelf
// on the object and each ancestor.
TEST_F(Lifecycle, ActiveInHierarchyFollowsActivationAndParentChanges) {
    GameObject* a = world.createObject("a");
    GameObject* b = world.createObject("b", a);
    GameObject* c = world.createObject("c", b);
    GameObject* d = world.createObject("d");
    GameObject* e = world.createObject("e", d);
    const auto walked = [](const GameObject* o) {
        // Works out the answer the slow way, from the object up to its root, to compare with the
        // kept flag.
        for (const Transform* t = &o->transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return false;
        return true;
    };
    // The steps build on one another, so their order counts. For example, b moves under e while d
    // is off and must turn inactive although a, its old parent, is on; switching d on then brings
    // b back.
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"a off", [&] { a->setActive(false); }},
        {"c to d", [&] { c->transform().setParent(&d->transform()); }},
        {"d off", [&] { d->setActive(false); }},
        {"a on", [&] { a->setActive(true); }},
        {"b to e", [&] { b->transform().setParent(&e->transform(), false); }},
        {"d on", [&] { d->setActive(true); }},
        {"e off", [&] { e->setActive(false); }},
        {"b to root", [&] { b->transform().setParent(nullptr); }},
        {"child of e", [&] { world.createObject("f", e); }},
        {"e destroyed", [&] { world.destroy(e); world.runFrames(1); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Checks the whole world after every step, so objects that the step should leave alone are
        // covered too.
        world.forEachObject(
            [&](const GameObject& o) { EXPECT_EQ(o.activeInHierarchy(), walked(&o)) << name << ": " << o.name(); });
    }
}

struct Ticks : Component {
    void update() override {}
};
struct Steps : Ticks {
    void fixedUpdate() override {}
};
struct Hears : Steps {
    void onTriggerEnter(Collider&) override {}
    void onCollisionExit(const Collision&) override {}
};

// The hooks a class overrides, its bases' included, are what the world's loops call.
TEST(ComponentHooks, AClassHasTheHooksItOrItsBasesOverride) {
    EXPECT_EQ(Component::hooksOf<Component>(), 0);
    EXPECT_EQ(Component::hooksOf<Ticks>(), Component::kUpdateHook);
    EXPECT_EQ(Component::hooksOf<Steps>(), Component::kUpdateHook | Component::kFixedUpdateHook);
    // onTriggerEnter alone is enough for the trigger hook, and onCollisionExit alone for the
    // collision hook.
    EXPECT_EQ(Component::hooksOf<Hears>(), Component::kUpdateHook | Component::kFixedUpdateHook |
                                               Component::kTriggerHook | Component::kCollisionHook);
    // Probe also overrides awake, start and others, but among its overrides only update has a hook
    // bit.
    EXPECT_EQ(Component::hooksOf<Probe>(), Component::kUpdateHook);
    World world;
    GameObject* o = world.createObject("o");
    o->addComponent<Ticks>();
    o->addComponent<Hears>();
    // Ticks has no hook that Hears lacks, so the two together come to the hooks of Hears.
    EXPECT_EQ(o->componentHooks(), Component::hooksOf<Hears>());
}

TEST_F(Lifecycle, AnInactiveObjectIsAwokenOnlyWhenFirstActivated) {
    GameObject* o = world.createObject("o");
    // Switched off before the component is added, which leaves time to set the id before awake
    // logs it.
    o->setActive(false);
    auto* probe = o->addComponent<Probe>();
    probe->id = "o";
    world.runFrames(2);
    EXPECT_TRUE(log.empty());
    o->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o.awake0", "o.enable"}));
}

TEST_F(Lifecycle, SceneLoadEndsOldComponentsWhileSurvivorsKeepTheirs) {
    struct Ticker : Component {
        int ticks = 0;
        // Never returns by itself: it counts whole seconds for as long as its component keeps it
        // running.
        Routine run() {
            for (;;) {
                co_await wait(1.0);
                ++ticks;
            }
        }
    };
    Ticker* survivorTicker = nullptr;
    Ticker* sceneTicker = nullptr;
    world.scenes().registerScene("Menu", [&](World& w) {
        GameObject* keep = w.createObject("profile");
        survivorTicker = keep->addComponent<Ticker>();
        w.dontDestroyOnLoad(keep);
        auto* local = w.createObject("menu")->addComponent<Probe>();
        local->id = "menu";
    });
    world.scenes().registerScene("race0", [&](World& w) {
        sceneTicker = w.createObject("race")->addComponent<Ticker>();
    });
    ASSERT_TRUE(world.scenes().loadScene("Menu"));
    survivorTicker->startRoutine(survivorTicker->run());
    GameObject* menu = world.find("menu");
    ASSERT_NE(menu, nullptr);
    world.runFor(2.0);

    auto load = world.scenes().loadSceneAsync("race0");
    ASSERT_TRUE(load);
    // The call only begins the load; the world has to run before it is done.
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(world.runUntil([&] { return load->isDone(); }, 1.0));
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(world.scenes().activeScene(), "race0");
    EXPECT_EQ(world.find("menu"), nullptr);
    EXPECT_EQ(log.back(), "menu.destroy");
    EXPECT_NE(world.find("profile"), nullptr);
    world.runFor(3.0);
    // Two ticks before the load and three after it. The load has to take less than a second of
    // world time, or a sixth tick would fit in.
    EXPECT_EQ(survivorTicker->ticks, 5);
    EXPECT_EQ(survivorTicker->runningRoutines(), 1);
    EXPECT_EQ(world.scenes().loadSceneAsync("nope"), nullptr);
    (void)sceneTicker;
}

TEST_F(Lifecycle, TweensLandExactlyOnTargetAtTheDueTimeAndThenComplete) {
    GameObject* panel = world.createObject("panel");
    panel->transform().setLocalScale({0, 0, 0});
    // Moves the clock off zero, so that the tween is due at 0.05 + 0.2 = 0.25 and its end time
    // cannot be mistaken for its duration.
    world.runFor(0.05);
    double completedAt = -1;
    Vec3 scaleAtCompletion{-1};
    world.tweens().scaleTo(panel, {1, 1, 0}, 0.2).onComplete([&] {
        completedAt = world.now();
        scaleAtCompletion = panel->transform().localScale();
        // Chains start from the exact end time.
        world.tweens().moveLocalX(panel, 300.0f, 0.3).ease(Ease::OutQuad);
    });
    world.runFor(0.1);
    const float mid = panel->transform().localScale().x;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    world.runFor(0.1);
    EXPECT_DOUBLE_EQ(completedAt, 0.25);
    EXPECT_EQ(scaleAtCompletion, Vec3(1, 1, 0));
    // Brings the clock to 0.55, exactly the end of the chained move at 0.25 + 0.3. A chain started
    // any later would still be short of 300.
    world.runFor(0.3);
    EXPECT_EQ(panel->transform().localPosition().x, 300.0f);
    EXPECT_EQ(world.tweens().running(), 0);

    world.tweens().rotateTo(panel, {0, 90, 0}, 0.5);
    world.destroy(panel);
    world.runFor(1.0);
    EXPECT_EQ(world.tweens().running(), 0);
}

}  // namespace
}  // namespace dh
