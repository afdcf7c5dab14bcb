/*
 * Builds the showcase's models and textures in code. Shapes that share a material are gathered in
 * one MeshBuilder and become one renderer object through addMeshChild; the car and the trees hang
 * several of these under a root, so moving the root moves the whole model, while a rock or a cone
 * is a single object. The two sprites are filled pixel by pixel, with noise from a hash of the
 * pixel coordinates, so they come out the same on each run.
 */
#include "content/showcase/showcase_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/mesh_builder.h"
#include "content/mesh_shapes.h"
#include "engine/game_object.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace dh {

namespace {

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }

// A box whose top is smaller than its base (a car's cabin): base and top sizes on X and Z,
// the top shifted along Z by `topShift`.
void taperedBox(MeshBuilder& b, const Vec2& base, const Vec2& top, float height, float y, float topShift) {
    // The corners run round the base from the back left one, and t0 to t3 follow the same order
    // above them, so a wall joins two neighbouring base corners to the top corners with the same
    // numbers.
    const Vec3 b0{-base.x / 2, y, -base.y / 2}, b1{base.x / 2, y, -base.y / 2}, b2{base.x / 2, y, base.y / 2},
        b3{-base.x / 2, y, base.y / 2};
    const float ty = y + height;
    const Vec3 t0{-top.x / 2, ty, -top.y / 2 + topShift}, t1{top.x / 2, ty, -top.y / 2 + topShift},
        t2{top.x / 2, ty, top.y / 2 + topShift}, t3{-top.x / 2, ty, top.y / 2 + topShift};
    // The middle of the box, moved by half of the top's shift. The vector from here to the average
    // of a wall's corners points outward, whatever the taper, and serves as that wall's direction.
    const Vec3 centre{0, y + height / 2, topShift / 2};
    auto side = [&](const Vec3& a, const Vec3& bb, const Vec3& c, const Vec3& d) {
        b.quad(a, bb, c, d, (a + bb + c + d) * 0.25f - centre);
    };
    side(b3, b2, t2, t3);  // front
    side(b1, b0, t0, t1);  // back
    side(b2, b1, t1, t2);  // right
    side(b0, b3, t3, t0);  // left
    // There is no bottom face: the car's cabin stands on the shell, whose top at 0.58 + 0.275 =
    // 0.855 is the height of the cabin's base.
    b.quad(t0, t1, t2, t3, kUp);
}

// Clamps first, because converting a float outside the byte's range is undefined, then rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Mixes two integers into a repeatable value from 0 to 1. The sums are unsigned, so overflow
// simply wraps; signed arithmetic would make it undefined.
float hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}

}  // namespace

// The parent is passed on as it is; the scene gives null for the ground, the road and the ramp.
// Several children can share one mesh, as the car's wheels do.
GameObject* addMeshChild(World& world, GameObject* parent, const char* name, const MeshRef& mesh,
                         const MaterialRef& material) {
    GameObject* o = world.createObject(name, parent);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    return o;
}

GameObject* buildShowcaseCar(World& world, const Vec4& paint, GameObject* parent) {
    GameObject* car = world.createObject("Car", parent);
    car->setTag("Car");

    MeshBuilder body;
    body.box({1.8f, 0.55f, 4.0f}, at({0, 0.58f, 0}));      // main shell
    body.box({1.7f, 0.2f, 0.3f}, at({0, 0.42f, 2.05f}));   // front bumper
    body.box({1.7f, 0.2f, 0.3f}, at({0, 0.42f, -2.05f}));  // rear bumper
    body.box({1.6f, 0.08f, 0.35f}, at({0, 1.18f, -1.75f}));  // spoiler blade
    body.box({0.1f, 0.3f, 0.2f}, at({0.6f, 1.0f, -1.75f}));
    body.box({0.1f, 0.3f, 0.2f}, at({-0.6f, 1.0f, -1.75f}));
    addMeshChild(world, car, "Body", body.build("car body"), makeMaterial("paint", paint));

    MeshBuilder cabin;
    // The top is shorter and sits 0.25 further back, so the front edge leans from z 1.05 at the
    // base to 0.35 at the top, while the rear one goes only from -1.05 to -0.85.
    taperedBox(cabin, {1.6f, 2.1f}, {1.3f, 1.2f}, 0.5f, 0.855f, -0.25f);
    auto glass = makeMaterial("glass", {0.12f, 0.16f, 0.22f, 1.0f});
    addMeshChild(world, car, "Cabin", cabin.build("car cabin"), glass);

    auto tyre = makeMaterial("tyre", {0.08f, 0.08f, 0.08f, 1.0f});
    const MeshRef wheel = [] {
        MeshBuilder w;
        // The cylinder stands upright by default, as in the tree trunk, so a quarter turn about
        // the forward axis lays it across the car. Its radius of 0.36 equals the height of the
        // wheel centres below, which puts the tyres on y = 0; change them together.
        w.cylinder(0.36f, 0.3f, 14, glm::rotate(Mat4(1.0f), glm::radians(90.0f), kForward));
        return w.build("wheel");
    }();
    const struct {
        const char* name;
        Vec3 at;
    } wheels[] = {{"WheelFL", {-0.85f, 0.36f, 1.3f}}, {"WheelFR", {0.85f, 0.36f, 1.3f}},
                  {"WheelRL", {-0.85f, 0.36f, -1.3f}}, {"WheelRR", {0.85f, 0.36f, -1.3f}}};
    for (const auto& w : wheels) addMeshChild(world, car, w.name, wheel, tyre)->transform().setLocalPosition(w.at);

    auto head = makeMaterial("headlight", {1.0f, 0.97f, 0.8f, 1.0f}, false);
    auto tail = makeMaterial("taillight", {0.9f, 0.05f, 0.05f, 1.0f}, false);
    MeshBuilder heads, tails;
    for (float x : {-0.6f, 0.6f}) {
        // The shell ends at z 2.0, so a lamp 0.05 deep centred on 2.01 stands out by 0.035 instead
        // of vanishing inside it.
        heads.box({0.4f, 0.14f, 0.05f}, at({x, 0.7f, 2.01f}));
        tails.box({0.4f, 0.12f, 0.05f}, at({x, 0.7f, -2.01f}));
    }
    addMeshChild(world, car, "Headlights", heads.build("headlights"), head);
    addMeshChild(world, car, "Taillights", tails.build("taillights"), tail);
    return car;
}

GameObject* buildTree(World& world, float height, GameObject* parent) {
    GameObject* tree = world.createObject("Tree", parent);
    tree->setTag("obstacle");
    const float trunk = height * 0.3f;
    MeshBuilder t;
    t.cylinder(height * 0.05f, trunk, 8, at({0, trunk / 2, 0}));
    addMeshChild(world, tree, "Trunk", t.build("trunk"), makeMaterial("bark", {0.40f, 0.26f, 0.14f, 1.0f}));
    MeshBuilder leaves;
    // The cones are placed by their base and overlap each other and the trunk. For a height of 10
    // the trunk ends at 3, the lower cone runs from 2.4 to 6.9 and the upper from 5.2 to 9.2, so
    // the tree stays a little under the height asked for.
    leaves.cone(height * 0.28f, height * 0.45f, 9, at({0, trunk * 0.8f, 0}));
    leaves.cone(height * 0.21f, height * 0.4f, 9, at({0, trunk * 0.8f + height * 0.28f, 0}));
    addMeshChild(world, tree, "Leaves", leaves.build("leaves"), makeMaterial("leaves", {0.16f, 0.45f, 0.18f, 1.0f}));
    return tree;
}

GameObject* buildRock(World& world, float size, GameObject* parent) {
    MeshBuilder b;
    // The rotation is applied before the lift, so the box turns about its own centre. That centre
    // is at 0.2 of the size while half the box's height is 0.3, so its lower part sits in the
    // ground.
    b.box({size, size * 0.6f, size * 0.8f},
          glm::rotate(at({0, size * 0.2f, 0}), glm::radians(25.0f), glm::normalize(Vec3(1, 2, 0.5f))));
    GameObject* rock =
        addMeshChild(world, parent, "Rock", b.build("rock"), makeMaterial("stone", {0.5f, 0.49f, 0.47f, 1.0f}));
    rock->setTag("obstacle");
    return rock;
}

GameObject* buildTrafficCone(World& world, GameObject* parent) {
    MeshBuilder b;
    // The cone starts at 0.04, the top of its base plate. Unlike trees and rocks, this model gets
    // no tag.
    b.cone(0.22f, 0.75f, 10, at({0, 0.04f, 0}));
    b.box({0.5f, 0.04f, 0.5f}, at({0, 0.02f, 0}));
    return addMeshChild(world, parent, "Cone", b.build("traffic cone"),
                        makeMaterial("cone", {1.0f, 0.42f, 0.05f, 1.0f}));
}

SpriteRef makeGrassSprite() {
    auto s = std::make_shared<Sprite>();
    s->name = "grass";
    s->width = s->height = 64;
    s->rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Two octaves of cell noise that wrap at the tile edge.
            const float coarse = hash((x / 8) % 8, (y / 8) % 8), fine = hash(x, y);
            // A brightness factor from 0.85 to 1.03, which takes the green channel from 126 to
            // 152.
            const float v = 0.85f + 0.1f * coarse + 0.08f * fine;
            // Rows follow each other with four bytes a pixel: x 3, y 2 is pixel 131, at byte 524.
            const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
            s->rgba[i] = byte(0.32f * v);
            s->rgba[i + 1] = byte(0.58f * v);
            s->rgba[i + 2] = byte(0.22f * v);
            s->rgba[i + 3] = 255;
        }
    return s;
}

SpriteRef makeRoadSprite() {
    auto s = std::make_shared<Sprite>();
    s->name = "road";
    s->width = 64;
    s->height = 64;
    s->rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float v = 0.30f + 0.04f * hash(x, y);
            const bool edge = x < 3 || x >= 61;
            const bool centre = x >= 31 && x < 33 && y < 32;
            if (edge || centre) v = 0.92f;
            const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
            s->rgba[i] = s->rgba[i + 1] = byte(v);
            s->rgba[i + 2] = byte(v * 1.03f);
            s->rgba[i + 3] = 255;
        }
    return s;
}

}  // namespace dh
