#include "content/tracks/track_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "content/tracks/track_reader.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "race/goal.h"
#include "vehicles/car_variables.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh {
namespace {

// The ramp track, built into a world with physics; colliders join at the first step.
struct BuiltRace {
    World world{3};
    TrackLayout layout;
    BuiltTrack built;
    BuiltRace() {
        PhysicsSystem::install(world);
        TrackFile file;
        std::string error;
        EXPECT_TRUE(readTrackFile(trackFilePath(2), file, error)) << error;
        EXPECT_TRUE(layoutTrack(file, layout, error)) << error;
        built = buildTrack(world, layout);
        world.runFor(0.05);
    }
    RaycastHit down(float s, float lateral) {
        RaycastHit hit;
        const Vec3 above = poseAt(layout, s, lateral).position + Vec3(0.0f, 6.0f, 0.0f);
        Physics::raycast(world, above, -kUp, 30.0f, hit);
        return hit;
    }
};

TEST(TrackBuilder, RaysFindTheRoadTheWallsAndTheGroundWhereTheLayoutPutsThem) {
    BuiltRace r;
    const TrackLayout& t = r.layout;
    const RampLayout& ramp = t.ramps.at(0);
    struct Probe {
        float s;
        float lateral;
        const char* tag;
        float y;  // expected height of the hit
    };
    const float half = 0.5f * t.roadWidth;
    const Probe probes[] = {
        {10.0f, 0.0f, "road", poseAt(t, 10.0f).position.y},
        {150.0f, 5.0f, "road", poseAt(t, 150.0f, 5.0f).position.y},                    // in the U-turn
        {ramp.s + 0.5f * ramp.length, 0.0f, "road", ramp.foot.position.y + 0.5f * ramp.height},  // on the wedge
        {300.0f, half + 0.5f * t.wallThickness, "obstacle", poseAt(t, 300.0f).position.y + t.wallHeight},  // wall top
        {300.0f, half + t.wallThickness + 3.0f, "bottom", t.bottomY},
    };
    for (const Probe& p : probes) {
        const RaycastHit hit = r.down(p.s, p.lateral);
        EXPECT_EQ(hit.tag(), p.tag) << "s " << p.s << " lateral " << p.lateral;
        EXPECT_NEAR(hit.point.y, p.y, 0.05f) << "s " << p.s << " lateral " << p.lateral;
    }
    // Across the road the wall stands at the road's edge.
    RaycastHit side;
    const TrackPoint c = poseAt(t, 300.0f);
    ASSERT_TRUE(Physics::raycast(r.world, c.position + Vec3(0.0f, 0.5f, 0.0f), c.rotation() * kRight, 30.0f, side));
    EXPECT_EQ(side.tag(), "obstacle");
    EXPECT_NEAR(side.distance, half, 0.05f);
}

TEST(TrackBuilder, GatesAndTheFinishLineAreInvisibleToTheDriversRays) {
    BuiltRace r;
    const SectionLayout& sec = r.layout.sections.at(1);
    const Vec3 from = sec.gate.position + Vec3(0.0f, 1.0f, 0.0f) - (sec.gate.rotation() * kForward) * 3.0f;
    const Vec3 ahead = sec.gate.rotation() * kForward;
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(r.world, from, ahead, 5.0f, hit)) << "hit " << hit.tag();
    ASSERT_TRUE(Physics::raycast(r.world, from, ahead, 5.0f, hit, ~0u)) << "the gate is there on its own layer";
    EXPECT_EQ(hit.gameObject->layer(), kTriggerLayer);
    EXPECT_NE(hit.gameObject->getComponent<changePoint>(), nullptr);
}

TEST(TrackBuilder, EverySectionObjectCarriesItsGateLanesAndRespawnPoints) {
    BuiltRace r;
    ASSERT_EQ(r.built.gates.size(), r.layout.sections.size());
    for (std::size_t i = 0; i < r.layout.sections.size(); ++i) {
        const SectionLayout& sec = r.layout.sections[i];
        changePoint* gate = r.built.gates[i];
        EXPECT_EQ(&gate->gameObject(), &r.built.respawns[i]->gameObject()) << "gate and respawns share an object";
        EXPECT_FLOAT_EQ(gate->angleMin, sec.angleMin);
        EXPECT_FLOAT_EQ(gate->angleMax, sec.angleMax);
        EXPECT_EQ(gate->curve, sec.curve);
        EXPECT_EQ(gate->probability, 100);
        ASSERT_EQ(gate->points.size(), sec.lanes.size());
        for (std::size_t l = 0; l < sec.lanes.size(); ++l)
            EXPECT_NEAR(glm::distance(gate->points[l]->position(), sec.lanes[l].position), 0.0f, 1e-3f);
        for (Transform* p : r.built.respawns[i]->checkPoints) EXPECT_NE(p, nullptr);
    }
    EXPECT_EQ(r.built.startSection, r.built.respawns[0]);
    EXPECT_EQ(r.built.positions, r.layout.positions);
    ASSERT_NE(r.built.goal, nullptr);
    EXPECT_EQ(r.built.firstWaypoints.size(), 4u);
}

TEST(TrackBuilder, ACarDrivenThroughTheGatesCountsOneSectionPerGate) {
    BuiltRace r;
    GameObject* body = r.world.createObject("car");
    body->setTag("Car");
    auto* rb = body->addComponent<Rigidbody>();
    rb->setKinematic(true);
    body->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 1.2f, 4.0f));
    auto* car = body->addComponent<CarVariables>();
    car->setEnabled(false);
    car->checkPoint = r.built.startSection;
    // From the front row, over the start line, 200 m into the lap along the centre line.
    const float from = r.layout.length - TrackMetrics::kGridFrontRow, to = r.layout.length + 200.0f;
    int expected = 0;
    for (const SectionLayout& sec : r.layout.sections)
        if (sec.index != 0 && sec.entry <= 200.0f) ++expected;
    ASSERT_GE(expected, 5);
    for (float s = from; s <= to; s += 0.25f) {
        const TrackPoint p = poseAt(r.layout, s);
        body->transform().setPosition(p.position + Vec3(0.0f, 0.6f, 0.0f));
        body->transform().setRotation(p.rotation());
        r.world.runFor(0.02);
    }
    EXPECT_FLOAT_EQ(car->position, static_cast<float>(expected));
    EXPECT_NE(car->checkPoint, r.built.startSection);
}

}  // namespace
}  // namespace dh
