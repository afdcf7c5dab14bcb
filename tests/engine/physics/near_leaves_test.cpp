#include "engine/physics/wheel_raycaster.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/random.h"

namespace dh {
namespace {

bool sameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// Rolling ground of many triangles, a second mesh lying on part of it (equal hits), boxes
// still and moving, a trigger, and a car.
testing::TestCar nearLeavesScene(World& world) {
    Physics::install(world);
    std::vector<Vec3> v;
    std::vector<int> idx;
    for (int z = -4; z <= 4; ++z)
        for (int x = -4; x <= 4; ++x) v.push_back({x * 1.5f, 0.2f * std::sin(x * 1.3f + z * 0.7f), z * 1.5f});
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) {
            const int a = z * 9 + x;
            idx.insert(idx.end(), {a, a + 9, a + 1, a + 1, a + 9, a + 10});
        }
    world.createObject("ground")->addComponent<MeshCollider>()->setMesh(v, idx);
    world.createObject("patch")->addComponent<MeshCollider>()->setMesh(
        {v[30], v[31], v[39], v[40]}, {0, 2, 1, 1, 2, 3});
    // A mesh moved and turned off the world's origin: rays meet it in its own frame.
    GameObject* ramp = world.createObject("ramp");
    ramp->transform().setPosition({2.5f, 0.3f, -2.5f});
    ramp->transform().setEulerAngles({10.0f, 35.0f, 0.0f});
    ramp->addComponent<MeshCollider>()->setMesh({{-2, 0, -2}, {2, 0, -2}, {-2, 0.8f, 2}, {2, 0.8f, 2}}, {0, 2, 1, 1, 2, 3});
    testing::box(world, "kerb", {1.0f, 0.1f, -1.0f}, {0.4f, 0.3f, 3.0f});
    testing::box(world, "gate", {-1.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 0.2f}, true);  // triggers are never met
    GameObject* crate = testing::box(world, "crate", {-1.5f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f});
    crate->addComponent<Rigidbody>()->setKinematic(true);
    // A moving box and a static one in the same place: equal hits from the broadphase's two
    // trees (static leaves settle into the fixed tree after a few steps).
    testing::box(world, "plinth", {2.0f, 0.4f, 2.0f}, {0.8f, 0.8f, 0.8f});
    GameObject* lift = testing::box(world, "lift", {2.0f, 0.4f, 2.0f}, {0.8f, 0.8f, 0.8f});
    lift->addComponent<Rigidbody>()->setKinematic(true);
    testing::TestCar car = testing::testCar(world, {0, 0.3f, 0});
    world.runFor(0.2);
    return car;
}

// Rays over gathered broadphase leaves answer exactly as a walk of the whole world does: the
// same collider, fraction and normal to the last bit, ties between overlapping surfaces
// included; wheel rays (solid shapes, not their own car) and plain ones (triggers seen) alike.
// Rays leaving the gathered box, or cast after the broadphase changed, walk the world. Our
// own walk of the whole broadphase answers as Bullet's does too, long rays included.
TEST(NearLeaves, GatheredLeavesGiveTheWorldsOwnAnswers) {
    World world;
    testing::TestCar car = nearLeavesScene(world);

    auto& bullet = PhysicsSystem::of(world)->bulletWorld();
    const auto& broadphase = *static_cast<const btDbvtBroadphase*>(bullet.getBroadphase());
    std::uint64_t generation = 1;
    WheelRaycaster wheels(bullet, *car.body, 1, generation);
    BroadphaseRay walk;

    // Boxes of a car's size here and there (a few mesh triangles each, or none of a mesh), and
    // one over the whole scene; rays inside each, and some leaving it.
    Random random(5);
    int hits = 0;
    for (int b = 0; b < 40; ++b) {
        const bool whole = b == 0;
        const btVector3 centre(random.range(-5.0f, 5.0f), 0.5f, random.range(-5.0f, 5.0f));
        const btVector3 half = whole ? btVector3(6, 1.5f, 6) : btVector3(1.0f, 0.8f, 1.5f);
        wheels.near.gather(broadphase, centre - half, centre + half, 0.1f, generation);
        if (b % 10 == 9) ++generation;  // as after a change: the walk answers
        for (int i = 0; i < 25; ++i) {
            SCOPED_TRACE(::testing::Message() << "box " << b << " ray " << i);
            // Mostly down like a suspension, some slanted, a few leaving the box.
            const bool outside = i % 8 == 0;
            const btVector3 from = centre + btVector3(random.range(-0.9f, 0.9f) * half.x(), random.range(0.0f, 0.9f) * half.y(),
                                                      random.range(-0.9f, 0.9f) * half.z());
            const btVector3 to = from + btVector3(random.range(-0.3f, 0.3f), outside ? -3.0f : -0.9f * half.y(),
                                                  random.range(-0.3f, 0.3f));
            NearestRay reference;
            reference.ignore = car.body;
            reference.solidOnly = true;
            reference.segment(from, to);
            bullet.rayTest(from, to, reference);
            wheels.next = 0;
            btVehicleRaycaster::btVehicleRaycasterResult got;
            const void* object = wheels.castRay(from, to, got);
            ASSERT_EQ(wheels.hits[0], reference.collider);
            ASSERT_EQ(object, reference.m_collisionObject);
            if (reference.collider) {
                ++hits;
                EXPECT_EQ(got.m_distFraction, reference.m_closestHitFraction);
                EXPECT_TRUE(sameBits(got.m_hitNormalInWorld, reference.normal));
            }

            NearestRay plain, walked;
            for (NearestRay* r : {&plain, &walked}) {
                r->layerMask = Physics::kDefaultRaycastLayers;
                r->segment(from, to);
            }
            bullet.rayTest(from, to, walked);
            if (wheels.near.holds(generation, from, to))
                wheels.near.cast(from, to, plain);
            else
                bullet.rayTest(from, to, plain);
            ASSERT_EQ(plain.collider, walked.collider);
            EXPECT_EQ(plain.m_closestHitFraction, walked.m_closestHitFraction);
            EXPECT_TRUE(sameBits(plain.normal, walked.normal));

            // Our own walk of the whole broadphase, for this ray and a long level one from it.
            const btVector3 level = from + btVector3(random.range(-12.0f, 12.0f), random.range(-0.3f, 0.0f), random.range(-12.0f, 12.0f));
            for (const btVector3& end : {to, level}) {
                NearestRay quick, bullets;
                for (NearestRay* r : {&quick, &bullets}) {
                    r->layerMask = Physics::kDefaultRaycastLayers;
                    r->segment(from, end);
                }
                bullet.rayTest(from, end, bullets);
                walk.cast(broadphase, from, end, quick);
                ASSERT_EQ(quick.collider, bullets.collider);
                EXPECT_EQ(quick.m_closestHitFraction, bullets.m_closestHitFraction);
                EXPECT_TRUE(sameBits(quick.normal, bullets.normal));
            }
        }
    }
    EXPECT_GT(hits, 300);  // most rays reach something
}

// Fans of rays from one point through Physics::raycast (the leaves within the fan's reach are
// gathered at its second ray and serve the rest) answer as Bullet's walk does, to the bit: rays
// of the fan's length, a longer one that leaves the gathered box, fans of other lengths from
// the same point, rays with a zero coordinate, a mesh off the origin, and fans again after a
// step moved the car.
TEST(NearLeaves, FansOfRaysGiveTheWorldsOwnAnswers) {
    World world;
    testing::TestCar car = nearLeavesScene(world);
    auto& bullet = PhysicsSystem::of(world)->bulletWorld();
    Random random(11);
    int hits = 0, rampHits = 0;
    for (int f = 0; f < 30; ++f) {
        if (f % 10 == 9) world.runFor(Clock::kFixedStep);
        // Every fifth fan starts on the plane x = 0, some of its rays staying on it (a zero
        // coordinate, which a mesh's frame must keep as Bullet's transform gives it).
        const bool onPlane = f % 5 == 4;
        const Vec3 origin(onPlane ? 0.0f : random.range(-5.0f, 5.0f), random.range(0.1f, 1.2f), random.range(-5.0f, 5.0f));
        const float length = f % 3 == 0 ? 2.0f : 9.0f;
        const Rigidbody* ignore = f % 2 ? car.body : nullptr;
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(::testing::Message() << "fan " << f << " ray " << i);
            const float yaw = random.range(-3.2f, 3.2f);
            const Vec3 dir(onPlane && i % 2 ? 0.0f : std::sin(yaw), random.range(-0.5f, 0.1f), std::cos(yaw));
            const float len = i == 7 ? length * 1.5f : length;
            RaycastHit hit;
            const bool got = Physics::raycast(world, origin, dir, len, hit, Physics::kDefaultRaycastLayers, ignore);
            const Vec3 unit = dir / std::sqrt(glm::dot(dir, dir));  // as raycast makes it
            const btVector3 from = toBt(origin), to = toBt(origin + unit * len);
            NearestRay reference;
            reference.layerMask = Physics::kDefaultRaycastLayers;
            reference.ignore = ignore;
            reference.segment(from, to);
            bullet.rayTest(from, to, reference);
            ASSERT_EQ(got, reference.collider != nullptr);
            if (!got) continue;
            ++hits;
            ASSERT_EQ(hit.collider, reference.collider);
            if (hit.gameObject->name() == "ramp") {
                // Bullet's own mesh walk, apart from our trees, meets the turned mesh there too.
                btCollisionWorld::ClosestRayResultCallback plain(from, to);
                bullet.rayTest(from, to, plain);
                if (plain.m_collisionObject == reference.m_collisionObject) {
                    ++rampHits;
                    EXPECT_EQ(plain.m_closestHitFraction, reference.m_closestHitFraction);
                }
            }
            EXPECT_EQ(hit.distance, reference.m_closestHitFraction * len);
            EXPECT_EQ(hit.normal, toVec3(reference.normal));
        }
    }
    EXPECT_GT(hits, 200);
    EXPECT_GT(rampHits, 10);
}

}  // namespace
}  // namespace dh
