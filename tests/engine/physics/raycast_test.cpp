/*
 * Builds small worlds of boxes, spheres, capsules and meshes and asks the physics queries what a
 * ray or a box meets in them. Each test owns its World and places its colliders and bodies. Most
 * then run it for 0.02 s, one fixed step, so that the shapes stand where the transforms put them
 * before a query is made. Tables of cases hold the expected object and distance, worked out from
 * the shapes' sizes, and SCOPED_TRACE puts the row's name into a failure. Rows of one table share
 * a world, so a collider added for one row can block another's ray.
 */
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_fixture.h"

namespace dh {
namespace {

// One ray and the first thing it should meet. The direction need not be of unit length, and the
// distance is in world units from the origin. In a row that expects a miss the distance is not
// read.
struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float length;
    std::uint32_t mask;
    const char* hitObject;  // nullptr: a miss
    float distance;
};

// Along +Z: a trigger pickup (layer 0), a wall on layer 2, the road end (layer 0). Along +X: a
// car whose hit box is a child shape of its body. Along -X: a ball body. Along -Z: a body of a
// box and a capsule (its second part).
TEST(Raycast, NearestHitHonoursTriggersMasksAndLength) {
    World world;
    Physics::install(world);
    // A box's near face is its centre less half its depth: the pickup's is at z 4.5, the wall's at
    // 9.5, the road end's at 14.5. A ray from z 7 therefore meets the end after 7.5.
    testing::box(world, "pickup", {0, 0, 5}, {1, 1, 1}, true)->setTag("hit");
    GameObject* wall = testing::box(world, "wall", {0, 0, 10}, {4, 4, 1});
    wall->setLayer(2);
    testing::box(world, "end", {0, 0, 15}, {4, 4, 1})->setTag("road");
    GameObject* car = world.createObject("car");
    car->transform().setPosition({10, 0, 0});
    // Without gravity the bodies here stay at the heights the rays are aimed at while the world
    // steps.
    car->addComponent<Rigidbody>()->setUseGravity(false);
    // The two boxes meet at y 0.5: this one spans y -0.5..0.5 on layer 2, the hitbox 0.5..1.5 on
    // the default layer. A default ray at y 0 goes through the first and passes under the second,
    // which is why that row is a miss, while one at y 1 meets the hitbox at x 9.
    testing::box(world, "body", {10, 0, 0}, {2, 1, 2}, false, car)->setLayer(2);
    testing::box(world, "hitbox", {10, 1, 0}, {2, 1, 2}, false, car)->setTag("shot");
    GameObject* ball = world.createObject("ball");
    ball->transform().setPosition({-10, 0, 0});
    ball->addComponent<Rigidbody>()->setUseGravity(false);
    ball->addComponent<SphereCollider>()->setRadius(1.0f);
    GameObject* mixed = world.createObject("mixed");
    mixed->transform().setPosition({0, 0, -10});
    mixed->addComponent<Rigidbody>()->setUseGravity(false);
    testing::box(world, "crate", {0, 0, -10}, {1, 1, 1}, false, mixed);
    GameObject* pole = world.createObject("pole", mixed);
    // Two above the crate, so a ray at y 2 can meet only this part and one at y 0 only the crate.
    // Both surfaces face the origin at z -9.5, so the name tells the parts apart, not the
    // distance.
    pole->transform().setPosition({0, 2, -10});
    pole->addComponent<CapsuleCollider>()->setRadius(0.5f);
    // Static shapes off the axes: a beam turned to face +X whose centre sits 2 ahead of its
    // object (it spans x 0..4 at z 30), and a ball.
    GameObject* beam = testing::box(world, "beam", {0, 0, 30}, {1, 1, 4});
    beam->transform().setEulerAngles({0, 90, 0});
    // The offset is in the beam's own space and turns with it. The ray at x 3 depends on that:
    // centred on its object the beam would span x -2..2 and be missed.
    beam->getComponent<BoxCollider>()->setCenter({0, 0, 2});
    GameObject* orb = world.createObject("orb");
    orb->transform().setPosition({0, 5, -30});
    orb->addComponent<SphereCollider>()->setRadius(1.0f);
    // Meshes: a square panel turned to face +X and scaled 2 (it spans z 38..42, y -2..2 at x 0),
    // and a square trigger lying at y 10.
    const std::vector<Vec3> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    GameObject* panel = world.createObject("panel");
    panel->transform().setPosition({0, 0, 40});
    panel->transform().setEulerAngles({0, 90, 0});
    // The edge rows depend on the scale: y 1.5 and z 41.5 lie inside the scaled panel but outside
    // an unscaled one, which would span y -1..1 and z 39..41. A ray at y 2.5 is past both.
    panel->transform().setLocalScale({2, 2, 2});
    panel->addComponent<MeshCollider>()->setMesh(square, {0, 1, 2, 0, 2, 3});
    GameObject* sheet = world.createObject("sheet");
    sheet->transform().setPosition({0, 10, 40});
    sheet->transform().setEulerAngles({90, 0, 0});
    auto* sheetMesh = sheet->addComponent<MeshCollider>();
    sheetMesh->setMesh(square, {0, 1, 2, 0, 2, 3});
    sheetMesh->setTrigger(true);
    world.runFor(0.02);

    // The second row's direction is three units long and still expects 9.5, so neither length nor
    // distance may be scaled by it. Rays that start inside a shape do not report that shape: from
    // the ball's centre nothing is hit, and from the pickup's centre at z 5 the first hit is the
    // end, at 14.5 - 5 = 9.5, the wall being masked out.
    const RayCase cases[] = {
        {"trigger first", {0, 0, 0}, {0, 0, 1}, 20, Physics::kDefaultRaycastLayers, "pickup", 4.5f},
        {"layer 2 only", {0, 0, 0}, {0, 0, 3}, 20, 1u << 2, "wall", 9.5f},
        {"layer 2 skipped by default", {0, 0, 7}, {0, 0, 1}, 20, Physics::kDefaultRaycastLayers, "end", 7.5f},
        {"too short", {0, 0, 0}, {0, 0, 1}, 4, Physics::kAllLayers, nullptr, 0},
        {"misses sideways", {0, 0, 0}, {0, 1, 0}, 50, Physics::kAllLayers, nullptr, 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 50, Physics::kAllLayers, nullptr, 0},
        {"child shape of a body", {0, 1, 0}, {1, 0, 0}, 20, Physics::kDefaultRaycastLayers, "hitbox", 9.0f},
        {"body shape masked out", {0, 0, 0}, {1, 0, 0}, 20, Physics::kDefaultRaycastLayers, nullptr, 0},
        {"sphere body", {0, 0, 0}, {-1, 0, 0}, 20, Physics::kAllLayers, "ball", 9.0f},
        {"starts inside a body", {-10, 0, 0}, {0, 1, 0}, 5, Physics::kAllLayers, nullptr, 0},
        {"second part, a capsule", {0, 2, 0}, {0, 0, -1}, 20, Physics::kAllLayers, "pole", 9.5f},
        {"first part of the same body", {0, 0, 0}, {0, 0, -1}, 20, Physics::kAllLayers, "crate", 9.5f},
        {"starts inside a static trigger", {0, 0, 5}, {0, 0, 1}, 20, Physics::kDefaultRaycastLayers, "end", 9.5f},
        {"turned static box, centre offset", {3, 0, 20}, {0, 0, 1}, 20, Physics::kAllLayers, "beam", 9.5f},
        {"static ball", {0, 5, -20}, {0, 0, -1}, 20, Physics::kAllLayers, "orb", 9.0f},
        {"turned, scaled mesh", {-10, 1.5f, 41.5f}, {1, 0, 0}, 20, Physics::kAllLayers, "panel", 10.0f},
        {"past the scaled mesh's edge", {-10, 2.5f, 40}, {1, 0, 0}, 20, Physics::kAllLayers, nullptr, 0},
        {"mesh from behind", {10, 0, 39}, {-1, 0, 0}, 20, Physics::kAllLayers, "panel", 10.0f},
        {"mesh trigger", {0.5f, 20, 40.5f}, {0, -1, 0}, 20, Physics::kDefaultRaycastLayers, "sheet", 10.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool hitSomething = Physics::raycast(world, c.origin, c.direction, c.length, hit, c.mask);
        // Has to be an ASSERT: after an unexpected miss the checks below would read through a game
        // object that was not filled in.
        ASSERT_EQ(hitSomething, c.hitObject != nullptr);
        // Also keeps the zero direction away from the normalize below, which would divide by zero.
        if (!c.hitObject) continue;
        EXPECT_EQ(hit.gameObject->name(), c.hitObject);
        // The hit names the object that carries the collider, not the body above it: the car's ray
        // answers "hitbox", not "car".
        EXPECT_EQ(&hit.collider->gameObject(), hit.gameObject);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
        // The normal points back against the ray, even for the panel met from behind, so a caller
        // need not know which way a triangle is wound.
        EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f);
    }
    RaycastHit hit;
    // The body is reported beside the shape: the tag comes from the child that was hit, the
    // rigidbody from its parent.
    ASSERT_TRUE(Physics::raycast(world, {0, 1, 0}, {1, 0, 0}, 20, hit));
    EXPECT_EQ(hit.tag(), "shot");
    EXPECT_EQ(hit.rigidbody, car->getComponent<Rigidbody>());
}

// A mesh under a kinematic body is met where the body has gone, turned with it.
TEST(Raycast, AMeshFollowsItsMovingBody) {
    World world;
    Physics::install(world);
    GameObject* lift = world.createObject("lift");
    // A kinematic body takes its pose from the transform and does not fall, so the test can place
    // it by hand.
    lift->addComponent<Rigidbody>()->setKinematic(true);
    GameObject* floor = world.createObject("floor", lift);
    floor->addComponent<MeshCollider>()->setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3});
    world.runFor(0.02);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(world, {0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.gameObject, floor);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);

    // The step after the move is what carries the new pose to the body and the mesh under it.
    lift->transform().setPosition({10, 2, 0});
    lift->transform().setEulerAngles({0, 0, 30});  // tilted: a ray down meets it at a slant
    world.runFor(0.02);
    // The tilted floor now covers x 10 - 0.87 to 10 + 0.87, so a hit at x 0 would mean that the
    // mesh had stayed behind.
    EXPECT_FALSE(Physics::raycast(world, {0, 5, 0}, {0, -1, 0}, 10));
    ASSERT_TRUE(Physics::raycast(world, {10.5f, 5, 0}, {0, -1, 0}, 10, hit));
    // Half a unit out from the pivot the slope has risen by 0.5 * tan 30 = 0.289, so the ray meets
    // it at y 2.289. A mesh that moved without turning would give 2.
    EXPECT_NEAR(hit.point.y, 2.0f + 0.5f * std::tan(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, Vec3(0, 1, 0)), std::cos(glm::radians(30.0f)), 1e-3f);
}

// A ray told to skip a body passes through its parts and the trigger that follows it, from
// outside or from inside, and still sees every other body.
TEST(Raycast, SkipsTheIgnoredBodyWithItsFollowers) {
    World world;
    Physics::install(world);
    GameObject* car = world.createObject("car");
    auto* body = car->addComponent<Rigidbody>();
    body->setUseGravity(false);
    auto* hull = car->addComponent<BoxCollider>();
    hull->setSize({2, 1, 4});
    hull->setCenter({0, 0.5f, 0});
    // Larger than the hull on every side, so it is met first: its face is at z -2.2, which from z
    // -10 makes 7.8, against 8 for the hull.
    testing::box(world, "hitbox", {0, 0.5f, 0}, {2.4f, 1.4f, 4.4f}, true, car)->setTag("shot");
    GameObject* other = world.createObject("other");
    other->transform().setPosition({0, 0, -30});
    auto* otherBody = other->addComponent<Rigidbody>();
    otherBody->setKinematic(true);
    testing::box(world, "other hull", {0, 0.5f, -30}, {2, 1, 4}, false, other);
    testing::box(world, "wall", {0, 0.5f, 10}, {4, 4, 1});
    world.runFor(0.02);

    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        const Rigidbody* ignore;
        const char* hitObject;
        float distance;
    };
    // Every row expects a hit, so one that skips too much ends at the ASSERT. The wall's near face
    // is at z 9.5, 19.5 from z -10 and 8.5 from z 1. The other hull ends at z -28. From inside,
    // the wall is the answer with or without the skip, since a ray does not report a shape it
    // starts in.
    const Case cases[] = {
        {"seen without a skip", {0, 0.5f, -10}, {0, 0, 1}, nullptr, "hitbox", 7.8f},
        {"skipped from outside", {0, 0.5f, -10}, {0, 0, 1}, body, "wall", 19.5f},
        {"another body skipped", {0, 0.5f, -10}, {0, 0, 1}, otherBody, "hitbox", 7.8f},
        {"from inside, skipped", {0, 0.5f, 1}, {0, 0, 1}, body, "wall", 8.5f},
        {"from inside, not skipped", {0, 0.5f, 1}, {0, 0, 1}, nullptr, "wall", 8.5f},
        {"others still seen", {0, 0.5f, 0}, {0, 0, -1}, body, "other hull", 28.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(world, c.origin, c.direction, 40, hit, Physics::kAllLayers, c.ignore));
        EXPECT_EQ(hit.gameObject->name(), c.hitObject);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// The box check before a fan of rays finds a collider by its bounds, not its position, with the
// rays' mask and skipped body, and only one that passes the test (here: by name).
TEST(Raycast, BoxCheckFindsWhatRaysInsideTheBoxCouldHit) {
    World world;
    Physics::install(world);
    GameObject* car = world.createObject("car");
    auto* body = car->addComponent<Rigidbody>();
    body->setKinematic(true);
    testing::box(world, "hull", {0, 0, 0}, {2, 1, 4}, false, car);
    testing::box(world, "hitbox", {0, 0, 0}, {2.4f, 1.4f, 4.4f}, true, car);
    GameObject* big = world.createObject("big");
    big->transform().setPosition({0, 0, 14});
    big->addComponent<SphereCollider>()->setRadius(3.0f);  // reaches z = 11
    testing::box(world, "gate", {20, 0, 0}, {1, 1, 1}, true)->setLayer(2);
    // Its top is at y -0.5, below the boxes asked about, which start at y 0.
    testing::box(world, "road", {0, -1, 5}, {40, 1, 40});
    world.runFor(0.02);

    struct Case {
        const char* name;
        Vec3 lo, hi;
        const char* wanted;
        std::uint32_t mask;
        const Rigidbody* ignore;
        bool found;
    };
    const std::uint32_t all = Physics::kAllLayers;
    // Hull and hitbox overlap the same small box, and each is found when asked for by name. The
    // search must therefore go on past a collider that the test turns down instead of stopping at
    // the first overlap. The first two rows differ in reach only: a box up to z 11.5 touches the
    // sphere that begins at 11, one up to 10.5 does not.
    const Case cases[] = {
        {"its edge inside, its centre outside", {-1, 0, 10.5f}, {1, 1, 11.5f}, "big", all, nullptr, true},
        {"short of it", {-1, 0, 5}, {1, 1, 10.5f}, "big", all, nullptr, false},
        {"a body's part", {-1, 0, -1}, {1, 1, 1}, "hull", all, nullptr, true},
        {"a trigger following a body", {-1, 0, -1}, {1, 1, 1}, "hitbox", all, nullptr, true},
        {"the skipped body's part", {-1, 0, -1}, {1, 1, 1}, "hull", all, body, false},
        {"the skipped body's follower", {-1, 0, -1}, {1, 1, 1}, "hitbox", all, body, false},
        {"layer masked out", {19, 0, -1}, {21, 1, 1}, "gate", Physics::kDefaultRaycastLayers, nullptr, false},
        {"layer in the mask", {19, 0, -1}, {21, 1, 1}, "gate", all, nullptr, true},
        {"test fails for all there", {19, 0, -1}, {21, 1, 1}, "big", all, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wanted = c.wanted;
        EXPECT_EQ(Physics::anyColliderInBox(world, c.lo, c.hi, c.mask, c.ignore,
                                            [&](const Collider& k) { return k.gameObject().name() == wanted; }),
                  c.found);
    }
}

// Deactivating or destroying an object, or disabling its collider, takes it out of the world
// at once; reactivating puts it back before the next step. A static collider and a body's own.
TEST(Raycast, CollidersLeaveAndRejoinWithTheirObjects) {
    for (bool onBody : {false, true}) {
        SCOPED_TRACE(onBody ? "body" : "static");
        // A new world for each kind, because the steps end by destroying the target.
        World world;
        GameObject* target = testing::box(world, "target", {0, 0, 5}, {1, 1, 1});
        if (onBody) target->addComponent<Rigidbody>()->setKinematic(true);
        auto* collider = target->getComponent<BoxCollider>();
        auto visible = [&] { return Physics::raycast(world, {0, 0, 0}, {0, 0, 1}, 10); };
        ASSERT_TRUE(visible());  // installed by the collider, joined by the ray

        struct Step {
            const char* name;
            std::function<void()> act;
            bool visible;
        };
        // The order matters, as each step starts from the state the last one left. The four
        // switches are followed by a ray with no step between, so they must act on the world
        // directly; the moves and the destruction run a step first. At x 3 the box spans 2.5..3.5,
        // clear of the ray at x 0.
        const Step steps[] = {
            {"deactivated", [&] { target->setActive(false); }, false},
            {"reactivated", [&] { target->setActive(true); }, true},
            {"collider disabled", [&] { collider->setEnabled(false); }, false},
            {"collider enabled", [&] { collider->setEnabled(true); }, true},
            {"moved away", [&] { target->transform().setPosition({3, 0, 5}); world.runFor(0.02); }, false},
            {"moved back", [&] { target->transform().setPosition({0, 0, 5}); world.runFor(0.02); }, true},
            {"destroyed", [&] { world.destroy(target); world.runFor(0.02); }, false},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.act();
            EXPECT_EQ(visible(), s.visible);
        }
    }
}

}  // namespace
}  // namespace dh
