/*
 * Checks the camera's projection, its inverse and the choice of main camera and light. World
 * points go to the screen and are compared with its centre, then back out as rays that must pass
 * through the same points.
 */
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/world.h"

namespace dh {
namespace {

// gtest builds this anew for each test, so turning or disabling the camera does not leak into the
// next. The world owns the camera; the pointer is only borrowed.
struct CameraView : testing::Test {
    World world;
    Camera* camera = nullptr;
    const Vec2 screen{1280.0f, 720.0f};

    CameraView() {
        GameObject* o = world.createObject("Camera");
        camera = o->addComponent<Camera>();
        // Eye height is 2, so with no pitch a point at y 2 lands on the middle row.
        o->transform().setPosition({0, 2, -10});
    }
};

TEST_F(CameraView, WorldAxesLandOnTheScreenAsInTheGameFrame) {
    struct Case {
        const char* what;
        Vec3 heading;  // camera Euler angles
        Vec3 point;
        int side;  // -1 left of centre, +1 right, 0 centre (x)
        int height;  // -1 below centre, +1 above (y)
    };
    // In the last row the ground point is 2 below the eye and 30 ahead, about 4 degrees down. The
    // view's centre points 30 degrees down, so the point shows above it. Screen y grows upward.
    const Case cases[] = {
        {"right is +X", {0, 0, 0}, {3, 2, 0}, +1, 0},
        {"up is +Y", {0, 0, 0}, {0, 5, 0}, 0, +1},
        {"ahead is the centre", {0, 0, 0}, {0, 2, 20}, 0, 0},
        {"heading 90 faces +X: +Z is then on the left", {0, 90, 0}, {10, 2, 3}, -1, 0},
        {"pitch down brings the ground ahead above the centre", {30, 0, 0}, {0, 0, 20}, 0, +1},
    };
    for (const Case& c : cases) {
        camera->transform().setEulerAngles(c.heading);
        const Vec3 p = camera->worldToScreenPoint(c.point, screen);
        EXPECT_GT(p.z, 0.0f) << c.what;
        const float dx = p.x - screen.x / 2, dy = p.y - screen.y / 2;
        if (c.side == 0) EXPECT_NEAR(dx, 0.0f, 1.0f) << c.what;
        else EXPECT_EQ(dx > 0 ? 1 : -1, c.side) << c.what;
        if (c.height == 0) EXPECT_NEAR(dy, 0.0f, 1.0f) << c.what;
        else EXPECT_EQ(dy > 0 ? 1 : -1, c.height) << c.what;
    }
}

TEST_F(CameraView, ScreenRayPassesThroughTheProjectedPoint) {
    camera->transform().setEulerAngles({15, 40, 0});
    camera->fieldOfView = 50;
    for (Vec3 target : {Vec3(3, 0, 4), Vec3(-6, 1, 12), Vec3(8, 3, -2)}) {
        const Vec3 s = camera->worldToScreenPoint(target, screen);
        ASSERT_GT(s.z, 0.0f);
        const Ray r = camera->screenPointToRay({s.x, s.y}, screen);
        // The distance along the ray to the point nearest the target, which holds for a direction
        // of unit length.
        const float t = glm::dot(target - r.origin, r.direction);
        // The allowed miss grows with distance, a thousandth of it, as rounding in the projection
        // does.
        EXPECT_LT(glm::length(r.at(t) - target), 1e-3f * glm::length(target - r.origin));
    }
    const Vec3 behind =
        camera->worldToScreenPoint(camera->transform().position() - camera->transform().forward(), screen);
    // A point behind the camera still gets screen coordinates; only the sign of z tells it apart.
    EXPECT_LT(behind.z, 0.0f);
}

TEST_F(CameraView, MainCameraAndLightAreTheFirstEnabledOnes) {
    GameObject* second = world.createObject("Second");
    Camera* other = second->addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(world), other);
    // Here the object is switched off and not the component, and that must rule the camera out as
    // well.
    second->setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);

    GameObject* sun = world.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    EXPECT_EQ(Light::main(world), light);
    EXPECT_NEAR(light->direction().y, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace dh
