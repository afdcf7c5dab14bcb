/*
 * Sends touches through a World with a UiSystem and a TapPicker, and reads from one shared log
 * which objects got onTap and in what order. The camera stands ten units back on z, so a tap at
 * the screen centre looks along z through the boxes near the origin. Each box has a mesh to be hit
 * and a TapLog that writes its object's name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/tap_picker.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace dh {
namespace {

struct TapLog : Component {
    std::vector<std::string>* log = nullptr;
    void onTap() override { log->push_back(gameObject().name()); }
};

MeshRef unitCube() {
    auto m = std::make_shared<Mesh>();
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) m->vertices.push_back(Vertex{{x, y, z}});
    m->computeBounds();
    return m;
}

struct Picking : testing::Test {
    // Declared first, because the initialisers of the two systems below already use it.
    World world;
    UiSystem* ui = world.addSystem<UiSystem>(world);
    TapPicker* picker = world.addSystem<TapPicker>(world);
    std::vector<std::string> log;
    const Vec2 centre{640, 360};

    Picking() {
        world.input().setScreenSize(1280, 720);
        picker->attach(*ui);
        GameObject* cam = world.createObject("Camera");
        cam->addComponent<Camera>();
        cam->transform().setPosition({0, 0, -10});
    }
    GameObject* box(const char* name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        o->transform().setPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = unitCube();
        r->material = makeMaterial("m", Vec4(1));
        o->addComponent<TapLog>()->log = &log;
        return o;
    }
    void tap(Vec2 p) {
        world.input().touchDown(0, p);
        world.runFrames(1);
        world.input().touchUp(0, p);
        world.runFrames(1);
    }
};

TEST_F(Picking, NearestVisibleTappableMeshGetsTheTapThenItsAncestors) {
    GameObject* car = box("car", {0, 0, 0});
    GameObject* wheel = box("wheel", {0, 0, -2}, car);  // in front of its parent
    box("far", {0, 0, 6});

    // The near faces lie at z -2.5, -0.5 and 5.5, so 7.5, 9.5 and 15.5 units from the camera: the
    // wheel is hit first, then the tap climbs to its parent and does not go on to the box behind.
    tap(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"wheel", "car"}));

    log.clear();
    wheel->getComponent<MeshRenderer>()->tappable = false;
    tap(centre);
    EXPECT_EQ(log, std::vector<std::string>{"car"});

    log.clear();
    car->transform().setLocalScale({0, 0, 0});  // scaled away: the tap goes through to the far box
    tap(centre);
    EXPECT_EQ(log, std::vector<std::string>{"far"});

    log.clear();
    tap({10, 10});  // nothing there
    EXPECT_TRUE(log.empty());
}

TEST_F(Picking, UiOverTheObjectTakesThePressInstead) {
    box("car", {0, 0, 0});
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* b = world.createObject("Button", canvas);
    // Canvas units, not pixels: the middle of a 1920 x 1080 canvas, drawn at 2/3 size on this 1280
    // x 720 screen, falls on 640, 360, right over the car.
    b->transform().setLocalPosition({960, 540, 0});
    b->addComponent<UiRect>()->size = {200, 200};
    int clicks = 0;
    b->addComponent<Button>()->onClick = [&] { ++clicks; };

    tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace dh
