// The props beside the road of each theme: low-poly pieces of one mesh each, made anew per prop
// with a little random size so a row of them never looks stamped.
#include <cmath>

#include "content/mesh_builder.h"
#include "content/showcase/showcase_models.h"
#include "content/themes/scenery_theme.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"

namespace dh {
namespace {

// Builds one roadside prop per call: buildThemeProp picks the kind from the theme and the
// remainder of n, and draws sizes from the caller's Random. A builder here makes a tagged root,
// gathers shapes of one colour in a MeshBuilder, and hands each to part, which hangs it under the
// root with its own material. Shapes are placed in the root's space, with y = 0 as the ground.
// themePropReach repeats the same remainders without building anything, so the two functions must
// change together.
Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }
// The shape turns about its own origin first and then moves to p, because the rotation stands to
// the right of the translation. The axis can have any length but zero, which cannot be normalized.
Mat4 turned(const Vec3& p, float degrees, const Vec3& axis) {
    return glm::rotate(at(p), glm::radians(degrees), glm::normalize(axis));
}

GameObject* prop(World& w, GameObject* parent, const char* name) {
    GameObject* o = w.createObject(name, parent);
    o->setTag("obstacle");
    return o;
}

void part(World& w, GameObject* o, const char* name, MeshBuilder& b, const Vec4& colour, Vec3 glow = Vec3(0.0f)) {
    auto material = makeMaterial(name, colour);
    material->emission = glow;
    addMeshChild(w, o, name, b.buildScenery(name), material);
}

GameObject* pine(World& w, GameObject* parent, float height, const Vec4& needles, bool snowy) {
    GameObject* o = prop(w, parent, "Pine");
    MeshBuilder trunk;
    trunk.cylinder(height * 0.04f, height * 0.3f, 6, at({0, height * 0.15f, 0}));
    part(w, o, "trunk", trunk, {0.32f, 0.22f, 0.14f, 1.0f});
    MeshBuilder leaves, caps;
    for (int k = 0; k < 3; ++k) {
        // The three cones overlap. For a height of 10 they start at 2.2, 4.4 and 6.6 and are 3.4
        // tall, so the first ends at 5.6, inside the second, and the last tip lands at 10, the
        // full height.
        const float base = height * (0.22f + 0.22f * static_cast<float>(k));
        const float r = height * (0.26f - 0.06f * static_cast<float>(k));
        leaves.cone(r, height * 0.34f, 8, at({0, base, 0}));
        // A cap has to lie just outside the needles to show. At height 10 the lowest cone has
        // narrowed to a radius of about 1.07 where its cap starts, and the cap is 1.17 there.
        if (snowy) caps.cone(r * 0.45f, height * 0.15f, 8, at({0, base + height * 0.2f, 0}));
    }
    part(w, o, "needles", leaves, needles);
    if (snowy) part(w, o, "snow", caps, {0.95f, 0.97f, 1.0f, 1.0f});
    return o;
}

GameObject* rock(World& w, GameObject* parent, float size, const Vec4& colour) {
    GameObject* o = prop(w, parent, "Rock");
    MeshBuilder b;
    b.box({size, size * 0.6f, size * 0.8f}, turned({0, size * 0.2f, 0}, 25.0f, {1, 2, 0.5f}));
    b.box({size * 0.6f, size * 0.5f, size * 0.6f}, turned({size * 0.5f, size * 0.15f, size * 0.2f}, 40.0f, {0.3f, 1, 1}));
    part(w, o, "stone", b, colour);
    return o;
}

GameObject* cactus(World& w, GameObject* parent, float height) {
    GameObject* o = prop(w, parent, "Cactus");
    MeshBuilder b;
    const float r = height * 0.09f;
    b.capsule(r, height, 8, at({0, height * 0.5f, 0}));
    b.capsule(r * 0.7f, height * 0.35f, 8, at({r * 2.2f, height * 0.55f, 0}));
    // A cylinder stands along y, so a quarter turn about z lays it sideways to join the arm to the
    // trunk. At height 4 it runs from x = 0.04, inside the trunk, to 0.83, just past the arm's
    // middle at 0.79.
    b.cylinder(r * 0.6f, r * 2.2f, 6, turned({r * 1.2f, height * 0.4f, 0}, 90.0f, {0, 0, 1}));
    b.capsule(r * 0.7f, height * 0.3f, 8, at({-r * 2.2f, height * 0.7f, 0}));
    b.cylinder(r * 0.6f, r * 2.2f, 6, turned({-r * 1.2f, height * 0.58f, 0}, 90.0f, {0, 0, 1}));
    part(w, o, "cactus", b, {0.30f, 0.52f, 0.25f, 1.0f});
    return o;
}

GameObject* mesa(World& w, GameObject* parent, float size) {
    GameObject* o = prop(w, parent, "Mesa");
    MeshBuilder b;
    b.box({size, size * 0.9f, size * 0.8f}, at({0, size * 0.45f, 0}));
    b.box({size * 0.7f, size * 0.35f, size * 0.6f}, at({size * 0.1f, size * 1.05f, 0}));
    part(w, o, "sandstone", b, {0.72f, 0.40f, 0.24f, 1.0f});
    return o;
}

GameObject* snowman(World& w, GameObject* parent, float height) {
    GameObject* o = prop(w, parent, "Snowman");
    MeshBuilder body;
    body.capsule(height * 0.22f, height * 0.44f, 10, at({0, height * 0.22f, 0}));
    body.capsule(height * 0.16f, height * 0.32f, 10, at({0, height * 0.55f, 0}));
    body.capsule(height * 0.11f, height * 0.22f, 10, at({0, height * 0.8f, 0}));
    part(w, o, "snow", body, {0.96f, 0.97f, 1.0f, 1.0f});
    MeshBuilder nose;
    nose.cone(height * 0.03f, height * 0.12f, 6, turned({0, height * 0.8f, height * 0.1f}, 90.0f, {1, 0, 0}));
    part(w, o, "carrot", nose, {1.0f, 0.45f, 0.1f, 1.0f});
    return o;
}

GameObject* building(World& w, GameObject* parent, Random& random, float height, bool& lit) {
    GameObject* o = prop(w, parent, "Building");
    const float width = random.range(8.0f, 14.0f), depth = random.range(8.0f, 14.0f);
    MeshBuilder b;
    b.box({width, height, depth}, at({0, height * 0.5f, 0}));
    b.box({width * 0.3f, 2.0f, depth * 0.3f}, at({width * 0.15f, height + 1.0f, 0}));  // roof plant
    const float shade = random.range(0.35f, 0.65f);
    part(w, o, "facade", b, {shade, shade * random.range(0.9f, 1.05f), shade * random.range(0.95f, 1.15f), 1.0f});
    // Rows of windows just proud of the facades; some glow. Each is its front alone: a building has
    // hundreds, and the sides of a 10 cm deep box hardly ever fill a pixel, while its twelve triangles
    // made the city's blocks most of a frame's geometry.
    MeshBuilder windows;
    for (float y = 3.0f; y < height - 1.5f; y += 3.2f)
        for (int face = 0; face < 4; ++face) {
            const bool alongX = face < 2;
            // Faces 0 and 1 look along z, 2 and 3 along x, the odd ones to the negative side. off
            // is measured from the centre, so it takes half of the other dimension plus a gap of
            // 0.1.
            const float span = alongX ? width : depth, off = (alongX ? depth : width) * 0.5f + 0.1f;
            const float sign = face % 2 ? -1.0f : 1.0f;
            const Vec3 outward = alongX ? Vec3(0, 0, sign) : Vec3(sign, 0, 0);
            const Vec3 across = alongX ? Vec3(0.6f, 0, 0) : Vec3(0, 0, 0.6f), up(0, 0.7f, 0);
            // u is the middle of a window. On a span of 8 it takes -2.5, 0 and 2.5, and with a
            // half width of 0.6 the outer windows end 0.9 short of the corners.
            for (float u = -0.5f * span + 1.5f; u < 0.5f * span - 1.0f; u += 2.5f) {
                const Vec3 c = alongX ? Vec3(u, y, sign * off) : Vec3(sign * off, y, u);
                windows.quad(c - across - up, c + across - up, c + across + up, c - across + up, outward);
            }
        }
    // One draw lights the whole building or leaves it dark, since its windows share one mesh and
    // one material.
    lit = random.range(0, 2) != 0;
    part(w, o, "windows", windows, lit ? Vec4(1.0f, 0.85f, 0.45f, 1.0f) : Vec4(0.25f, 0.32f, 0.40f, 1.0f),
         lit ? Vec3(0.7f, 0.55f, 0.25f) : Vec3(0.0f));
    return o;
}

GameObject* lamp(World& w, GameObject* parent) {
    GameObject* o = prop(w, parent, "Lamp");
    MeshBuilder pole;
    pole.cylinder(0.12f, 7.0f, 6, at({0, 3.5f, 0}));
    pole.box({0.2f, 0.15f, 1.6f}, at({0, 7.0f, 0.7f}));
    part(w, o, "pole", pole, {0.25f, 0.26f, 0.28f, 1.0f});
    MeshBuilder bulb;
    // The bulb hangs at the +z end of the arm, so the way the caller turns the root decides what
    // it hangs over. Its brightness is emission; no light is added to the world.
    bulb.box({0.5f, 0.2f, 0.7f}, at({0, 6.85f, 1.3f}));
    part(w, o, "lamp", bulb, {1.0f, 0.9f, 0.6f, 1.0f}, {1.0f, 0.85f, 0.5f});
    return o;
}

GameObject* tombstone(World& w, GameObject* parent, Random& random) {
    GameObject* o = prop(w, parent, "Tombstones");
    MeshBuilder b;
    const int count = random.range(2, 4);
    for (int k = 0; k < count; ++k) {
        // Braces evaluate their draws from left to right. As plain function arguments their order
        // would be open, and x and z could swap between compilers.
        const Vec3 spot{random.range(-3.0f, 3.0f), 0.0f, random.range(-3.0f, 3.0f)};
        const float h = random.range(0.9f, 1.6f), lean = random.range(-12.0f, 12.0f);
        if (random.range(0, 2) == 0) {  // a cross
            b.box({0.25f, h * 1.3f, 0.2f}, turned(spot + Vec3(0, h * 0.65f, 0), lean, {0, 0, 1}));
            b.box({0.9f, 0.22f, 0.2f}, turned(spot + Vec3(0, h * 0.95f, 0), lean, {0, 0, 1}));
        } else {  // a headstone with a rounded top
            b.box({0.8f, h, 0.25f}, turned(spot + Vec3(0, h * 0.5f, 0), lean, {1, 0, 0}));
            // Laid with its axis along z and centred on the stone's top edge. The radius of 0.4 is
            // half the stone's width, so the upper half forms the round end.
            b.cylinder(0.4f, 0.25f, 10, turned(spot + Vec3(0, h, 0), 90.0f, {1, 0, 0}));
        }
    }
    part(w, o, "grave stone", b, {0.55f, 0.56f, 0.58f, 1.0f});
    return o;
}

GameObject* deadTree(World& w, GameObject* parent, Random& random, float height) {
    GameObject* o = prop(w, parent, "Dead tree");
    MeshBuilder b;
    b.cylinder(height * 0.05f, height, 6, at({0, height * 0.5f, 0}));
    for (int k = 0; k < 4; ++k) {
        const float y = height * random.range(0.45f, 0.9f), len = height * random.range(0.25f, 0.4f);
        // Each branch has its own quarter turn and strays by up to 30 degrees, so neighbours stay
        // at least 30 degrees apart.
        const float turn = 90.0f * static_cast<float>(k) + random.range(-30.0f, 30.0f);
        const Vec3 dir{std::sin(glm::radians(turn)), 0.8f, std::cos(glm::radians(turn))};
        const Vec3 mid = Vec3(0, y, 0) + 0.5f * len * glm::normalize(dir);
        // A cylinder stands along Y: tilt it toward the branch's direction.
        const Vec3 axis = glm::cross(Vec3(0, 1, 0), glm::normalize(dir));
        // The sideways part of dir has length 1 and its y is 0.8, so the tilt is about 51 degrees
        // for each branch, and the cross product above cannot come out as zero.
        const float tilt = glm::degrees(std::acos(glm::normalize(dir).y));
        b.cylinder(height * 0.02f, len, 5, glm::rotate(at(mid), glm::radians(tilt), glm::normalize(axis)));
    }
    part(w, o, "dead wood", b, {0.22f, 0.18f, 0.16f, 1.0f});
    return o;
}

}  // namespace

// The kind depends on n alone, so the mix along the road is fixed: in the desert n = 0 to 4 gives
// cactus, cactus, rock, cactus, mesa.
GameObject* buildThemeProp(World& w, SceneryTheme theme, Random& random, int n, GameObject* parent) {
    bool lit = false;
    switch (theme) {
        case SceneryTheme::meadow:
            return n % 4 == 3 ? buildRock(w, random.range(1.2f, 2.6f), parent) : buildTree(w, random.range(6.0f, 11.0f), parent);
        case SceneryTheme::forest:
            if (n % 6 == 5) return rock(w, parent, random.range(1.5f, 3.0f), {0.42f, 0.44f, 0.40f, 1.0f});
            return pine(w, parent, random.range(9.0f, 17.0f), {0.10f, 0.30f, 0.16f, 1.0f}, false);
        case SceneryTheme::desert:
            if (n % 5 == 4) return mesa(w, parent, random.range(6.0f, 12.0f));
            if (n % 5 == 2) return rock(w, parent, random.range(1.5f, 3.5f), {0.70f, 0.46f, 0.30f, 1.0f});
            return cactus(w, parent, random.range(2.5f, 5.0f));
        case SceneryTheme::snow:
            if (n % 7 == 6) return snowman(w, parent, random.range(1.6f, 2.2f));
            if (n % 7 == 3) return rock(w, parent, random.range(1.5f, 3.0f), {0.72f, 0.84f, 0.95f, 1.0f});
            return pine(w, parent, random.range(7.0f, 13.0f), {0.12f, 0.28f, 0.24f, 1.0f}, true);
        case SceneryTheme::city:
            if (n % 3 == 1) return lamp(w, parent);
            return building(w, parent, random, random.range(10.0f, 36.0f), lit);
        case SceneryTheme::graveyard:
            if (n % 3 == 2) return deadTree(w, parent, random, random.range(5.0f, 9.0f));
            return tombstone(w, parent, random);
    }
    return buildRock(w, 1.0f, parent);
}

float themePropReach(SceneryTheme theme, int n) {
    if (theme == SceneryTheme::city && n % 3 != 1) return 9.0f;  // buildings
    // The largest mesa is 12 wide and 9.6 deep, so its corners lie about 7.7 from the origin,
    // inside this reach.
    if (theme == SceneryTheme::desert && n % 5 == 4) return 8.0f;  // mesas
    if (theme == SceneryTheme::graveyard && n % 3 != 2) return 3.5f;  // a plot of graves
    return 2.0f;
}

}  // namespace dh
