#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/physics_fixture.h"

namespace dh {
namespace {

// Steers the test car on a fixed pattern of the clock, every physics step.
struct PatternDriver : Component {
    testing::TestCar car;
    void fixedUpdate() override {
        const double t = world().now();
        car.drive(500.0f, static_cast<float>(25.0 * std::sin(t * 0.7)));
    }
};

struct Snapshot {
    std::vector<float> poses;  // position and rotation of every body, in creation order
    std::vector<std::string> calls;
};

// Two cars weaving through a field of loose crates on a mesh road, with a trigger gate.
Snapshot run30Seconds() {
    World world;
    testing::meshGround(world, 300);
    std::vector<Rigidbody*> bodies;
    auto* log = world.createObject("recorder")->addComponent<testing::ContactLog>();
    for (int i = 0; i < 2; ++i) {
        testing::TestCar car = testing::testCar(world, {i * 4.0f, 0.3f, 0}, i * 10.0f);
        car.root->setName("car" + std::to_string(i));
        auto* driver = car.root->addComponent<PatternDriver>();
        driver->car = car;
        bodies.push_back(car.body);
    }
    for (int i = 0; i < 12; ++i) {
        GameObject* crate = testing::box(world, "crate" + std::to_string(i),
                                         {8.0f + (i % 4) * 2.0f, 0.5f, 2.0f - (i / 4) * 4.0f},
                                         {1, 1, 1});
        bodies.push_back(crate->addComponent<Rigidbody>());
        crate->getComponent<Rigidbody>()->setMass(20.0f);
        crate->addComponent<testing::ContactLog>();
    }
    testing::box(world, "gate", {10, 1, -40}, {60, 2, 1}, true)->addComponent<testing::ContactLog>();
    world.runFor(30.0);

    Snapshot s;
    for (Rigidbody* r : bodies) {
        const Vec3 p = r->transform().position();
        const Quat q = r->transform().rotation();
        s.poses.insert(s.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    world.forEachObject([&](GameObject& o) {
        if (auto* l = o.getComponent<testing::ContactLog>(); l && l != log)
            for (const auto& c : l->calls) s.calls.push_back(o.name() + ": " + c);
    });
    return s;
}

TEST(Determinism, TwoIdenticalRunsAreBitIdenticalAfter30Seconds) {
    const Snapshot a = run30Seconds();
    const Snapshot b = run30Seconds();
    ASSERT_EQ(a.poses.size(), b.poses.size());
    EXPECT_EQ(std::memcmp(a.poses.data(), b.poses.data(), a.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(a.calls, b.calls);
    // The run did something worth comparing: the cars moved and hit crates.
    EXPECT_GT(std::hypot(a.poses[0], a.poses[2]), 20.0f);
    EXPECT_GT(std::count_if(a.calls.begin(), a.calls.end(),
                            [](const std::string& c) { return c.find("enter car") != std::string::npos; }),
              0);
}

}  // namespace
}  // namespace dh
