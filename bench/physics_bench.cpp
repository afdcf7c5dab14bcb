// One race-sized physics step: a static ring track of about 20,000 triangles (road and walls),
// eight four-wheel cars driving laps, and 124 rays per step (what eight cars of the game cast:
// target fans, power rays and floor probes). Reports time per step and heap allocations per
// step after a warm-up (C++ allocations and Bullet's own allocator both counted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/navigation/nav_agent.h"
#include "engine/random.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/world.h"

namespace {

std::atomic<std::uint64_t> gAllocations{0};

void* countedMalloc(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* bulletAlloc(std::size_t n) { return countedMalloc(n); }
void bulletFree(void* p) { std::free(p); }

}  // namespace

// The replacements below pair new with free() on purpose: they count, malloc does the work.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (void* p = countedMalloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = countedMalloc(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace dh;

constexpr float kRadius = 150.0f;  // ring centre line
constexpr float kHalfWidth = 7.0f;
constexpr int kSegments = 500;     // around the ring
constexpr int kAcross = 16;        // road quads across
constexpr float kWallHeight = 1.5f;

float roadHeight(float angle) { return 0.3f * std::sin(angle * 8.0f); }

Vec3 ringPoint(float angle, float radius, float lift = 0.0f) {
    return {radius * std::cos(angle), roadHeight(angle) + lift, radius * std::sin(angle)};
}

// Road: kSegments x kAcross quads; walls: two quads per segment on each side. Laid out as one
// mesh, as one road mesh and one wall mesh (road and walls carry different tags, so they are
// different objects), or in pieces of kPieceSegments segments, road and walls apart.
enum class Layout { OneMesh = 0, MeshPerTag = 1, Pieces = 2 };
constexpr int kPieceSegments = 10;

struct MeshBuilder {
    std::vector<Vec3> v;
    std::vector<int> idx;
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), {a, b, c, d});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void commit(World& world, const char* name, const char* tag) {
        if (idx.empty()) return;
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        auto* mesh = o->addComponent<MeshCollider>();
        mesh->setMesh(std::move(v), std::move(idx));
        mesh->setWalkable(std::string(tag) == "road");
        v.clear();
        idx.clear();
    }
};

int buildTrack(World& world, Layout layout) {
    const bool pieces = layout == Layout::Pieces;
    MeshBuilder road, walls;
    int triangles = 0;
    const float step = 2.0f * glm::pi<float>() / kSegments;
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = s * step, a1 = (s + 1) * step;
        for (int k = 0; k < kAcross; ++k) {
            const float r0 = kRadius - kHalfWidth + 2.0f * kHalfWidth * k / kAcross;
            const float r1 = kRadius - kHalfWidth + 2.0f * kHalfWidth * (k + 1) / kAcross;
            road.quad(ringPoint(a0, r0), ringPoint(a1, r0), ringPoint(a1, r1), ringPoint(a0, r1));
        }
        MeshBuilder& w = layout == Layout::OneMesh ? road : walls;
        for (float r : {kRadius - kHalfWidth, kRadius + kHalfWidth})
            for (int band = 0; band < 2; ++band) {
                const float lo = kWallHeight * band * 0.5f, hi = kWallHeight * (band + 1) * 0.5f;
                w.quad(ringPoint(a0, r, lo), ringPoint(a1, r, lo), ringPoint(a1, r, hi), ringPoint(a0, r, hi));
            }
        triangles += 2 * (kAcross + 4);
        if (pieces && (s + 1) % kPieceSegments == 0) {
            road.commit(world, "road", "road");
            walls.commit(world, "wall", "obstacle");
        }
    }
    road.commit(world, "track", "road");
    walls.commit(world, "walls", "obstacle");
    return triangles;
}

// Drives laps: aims at the centre line a little ahead and casts the game's rays.
struct BenchDriver : Component {
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
    int rays = 0;
    std::uint64_t* hits = nullptr;

    void fixedUpdate() override {
        const Vec3 p = transform().position();
        const float angle = std::atan2(p.z, p.x);
        const Vec3 aim = ringPoint(angle + 10.0f / kRadius, kRadius) - p;
        const float heading = transform().eulerAngles().y;
        const float wanted = quatToEuler(lookRotation(Vec3(aim.x, 0.0f, aim.z))).y;
        const float steer = glm::clamp(deltaDegrees(heading, wanted) * 1.5f, -25.0f, 25.0f);
        const bool slow = glm::length(body->velocity()) < 15.0f;
        for (int i = 0; i < 2; ++i) {
            wheels[i]->steerAngle = steer;
            wheels[i]->motorTorque = slow ? 900.0f : 0.0f;
        }
        // Floor probe, then a fan of target rays ahead.
        RaycastHit hit;
        const Vec3 origin = transform().transformPoint({0, -0.2f, 2.0f});
        // Like the game's cars, the rays skip their own body.
        *hits += Physics::raycast(world(), transform().transformPoint({0, -0.35f, 0}), -kUp, 0.4f, hit,
                                  Physics::kDefaultRaycastLayers, body);
        for (int i = 1; i < rays; ++i) {
            const float fan = (i % 2 ? 1.0f : -1.0f) * 2.5f * static_cast<float>(i / 2);
            const float yaw = glm::radians(heading + fan);  // forward turned about the vertical
            const Vec3 dir(std::sin(yaw), 0.0f, std::cos(yaw));
            *hits += Physics::raycast(world(), origin, dir, 25.0f, hit, Physics::kDefaultRaycastLayers, body);
        }
    }
};

struct RaceWorld {
    World world;
    std::uint64_t hits = 0;
    int triangles = 0;
    std::vector<GameObject*> cars;

    explicit RaceWorld(Layout layout) {
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
        Physics::install(world);
        triangles = buildTrack(world, layout);
        for (int c = 0; c < 8; ++c) {
            const float angle = c * 2.0f * glm::pi<float>() / 8;
            GameObject* car = world.createObject("car" + std::to_string(c));
            car->setTag("Car");
            car->setLayer(1);
            car->transform().setPosition(ringPoint(angle, kRadius + ((c % 2) ? 2.5f : -2.5f), 1.0f));
            car->transform().setEulerAngles({0, -glm::degrees(angle), 0});  // along the ring
            auto* body = car->addComponent<Rigidbody>();
            body->setMass(900.0f);
            auto* hull = car->addComponent<BoxCollider>();
            hull->setSize({1.6f, 0.6f, 3.6f});  // centred on the object: the centre of mass
            auto* driver = car->addComponent<BenchDriver>();
            driver->body = body;
            driver->rays = c < 4 ? 16 : 15;  // 124 in all
            driver->hits = &hits;
            const Vec3 mounts[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
            for (int i = 0; i < 4; ++i) {
                GameObject* w = world.createObject("wheel", car);
                w->transform().setLocalPosition(mounts[i]);
                driver->wheels[i] = w->addComponent<WheelCollider>();
            }
            cars.push_back(car);
        }
        world.setTargetFrameRate(60);
        world.runFor(3.0);  // warm-up: settle, speed up, fill Bullet's pools
    }
};

// layout: see Layout; rays: 124 per step, or only the wheels' and floor probes'.
void raceSteps(benchmark::State& state, Layout layout, bool rays) {
    RaceWorld race(layout);
    if (!rays)
        for (GameObject* car : race.cars) car->getComponent<BenchDriver>()->rays = 0;
    const std::uint64_t steps0 = race.world.clock().stepCount();
    const std::uint64_t hits0 = race.hits;
    const std::uint64_t allocs0 = gAllocations.load();
    for (auto _ : state) race.world.runFor(Clock::kFixedStep);
    const double steps = static_cast<double>(race.world.clock().stepCount() - steps0);
    state.counters["allocs_per_step"] = static_cast<double>(gAllocations.load() - allocs0) / steps;
    state.counters["ray_hits_per_step"] = static_cast<double>(race.hits - hits0) / steps;
    state.counters["triangles"] = race.triangles;
    float minY = 1e9f;
    for (GameObject* car : race.cars) minY = std::min(minY, car->transform().position().y);
    state.counters["lowest_car_y"] = minY;  // about 0.6 above the road: every car still on it
}

void BM_RaceStep(benchmark::State& state) {
    raceSteps(state, static_cast<Layout>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_RaceStep)
    ->ArgNames({"layout", "rays"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// The navigation bake a race load pays: the ring in pieces, road walkable, walls as walls.
void BM_NavigationBake(benchmark::State& state) {
    World world;
    buildTrack(world, Layout::Pieces);
    auto& nav = NavigationSystem::install(world);
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    state.counters["tiles"] = nav.mesh().tileCount();
}
BENCHMARK(BM_NavigationBake)->Unit(benchmark::kMillisecond)->Iterations(3);

// Zombies' navigation agents on that mesh: each shuffles to a point within a unit of where it
// stands and plans again when there (far more often than a zombie, which stands 5 to 14 s in
// between). One iteration is one physics step of every agent, the re-plans included.
void BM_NavigationAgents(benchmark::State& state) {
    World world;
    buildTrack(world, Layout::Pieces);
    auto& nav = NavigationSystem::install(world);
    nav.bake();
    const int count = static_cast<int>(state.range(0));
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        GameObject* o = world.createObject("zombie");
        auto* agent = o->addComponent<NavAgent>();
        agent->speed = 0.45f;
        agent->warp(ringPoint(angle, kRadius + static_cast<float>(i % 5) - 2.0f));
        agents.push_back(agent);
    }
    Random random(3);
    std::int64_t plans = 0;
    for (auto _ : state) {
        for (NavAgent* a : agents)
            if (a->arrived()) {
                const Vec3 p = a->transform().position();
                a->setDestination(p + Vec3(random.range(-1.0f, 1.0f), 0.0f, random.range(-1.0f, 1.0f)));
                ++plans;
            }
        world.runFor(Clock::kFixedStep);
    }
    state.counters["replans_per_step"] = static_cast<double>(plans) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavigationAgents)->Arg(40)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
