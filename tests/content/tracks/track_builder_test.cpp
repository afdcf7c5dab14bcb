/*
 * Checks the world that buildTrack makes against the layout it was made from. Each test starts
 * with a BuiltRace, which reads a track file, lays it out, builds it and steps the physics once
 * the colliders exist, so that rays can find them. The tests then cast rays, compare components
 * with their layout entries, or move a kinematic car along the road and see which gates it
 * counted. Expected places come from poseAt on the same layout, where s runs along the road and
 * lateral across it.
 */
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

// A shipped track (the ramp track unless told), built into a world with physics; colliders join
// at the first step.
struct BuiltRace {
    World world{3};
    TrackLayout layout;
    BuiltTrack built;
    // The checks here are EXPECT because a constructor cannot use ASSERT, which returns from the
    // function. A file that fails to load is therefore reported with its error, and construction
    // goes on.
    explicit BuiltRace(int track = 2) {
        PhysicsSystem::install(world);
        TrackFile file;
        std::string error;
        EXPECT_TRUE(readTrackFile(trackFilePath(track), file, error)) << error;
        EXPECT_TRUE(layoutTrack(file, layout, error)) << error;
        // Physics is installed before the track is built, and the short run afterwards gives the
        // new colliders the step they need to join.
        built = buildTrack(world, layout);
        world.runFor(0.05);
    }
    // Starts 6 above the road surface and reaches 30 down, so it can meet ground up to 24 below
    // the road. Whether the ray hit is not passed on, so callers have to check the tag as well as
    // the height.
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
    // Halfway along the wedge the surface has climbed half its height, which is how the probe on
    // the ramp gets its expected y from the foot.
    const RampLayout& ramp = t.ramps.at(0);
    struct Probe {
        float s;
        float lateral;
        const char* tag;
        float y;  // expected height of the hit
    };
    // Lateral distances count from the centre line. The wall begins at half the road width, so
    // adding half its thickness lands on the middle of its top, and adding the whole thickness
    // plus 3 lands on the ground outside.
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
    // The ray starts 3 before the gate and is 5 long, so it would cross the gate and run 2 beyond
    // it.
    const Vec3 from = sec.gate.position + Vec3(0.0f, 1.0f, 0.0f) - (sec.gate.rotation() * kForward) * 3.0f;
    const Vec3 ahead = sec.gate.rotation() * kForward;
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(r.world, from, ahead, 5.0f, hit)) << "hit " << hit.tag();
    // This is the same ray with every layer let in. Since only the mask differs, the miss above
    // comes from the gate's layer and not from a badly aimed ray.
    ASSERT_TRUE(Physics::raycast(r.world, from, ahead, 5.0f, hit, ~0u)) << "the gate is there on its own layer";
    EXPECT_EQ(hit.gameObject->layer(), kTriggerLayer);
    EXPECT_NE(hit.gameObject->getComponent<changePoint>(), nullptr);
}

TEST(TrackBuilder, EverySectionObjectCarriesItsGateLanesAndRespawnPoints) {
    BuiltRace r;
    ASSERT_EQ(r.built.gates.size(), r.layout.sections.size());
    for (std::size_t i = 0; i < r.layout.sections.size(); ++i) {
        const SectionLayout& sec = r.layout.sections[i];
        // Gates and respawns are parallel lists in the order of the layout's sections; index i
        // must mean the same section in all three.
        changePoint* gate = r.built.gates[i];
        EXPECT_EQ(&gate->gameObject(), &r.built.respawns[i]->gameObject()) << "gate and respawns share an object";
        EXPECT_FLOAT_EQ(gate->angleMin, sec.angleMin);
        EXPECT_FLOAT_EQ(gate->angleMax, sec.angleMax);
        EXPECT_EQ(gate->curve, sec.curve);
        EXPECT_EQ(gate->probability, 100);
        EXPECT_FLOAT_EQ(gate->gameObject().getComponent<BoxCollider>()->size().y, sec.gateHeight);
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
    // A kinematic body is not pushed by gravity or contacts, so the car stays exactly where the
    // loop puts it.
    rb->setKinematic(true);
    body->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 1.2f, 4.0f));
    auto* car = body->addComponent<CarVariables>();
    car->setEnabled(false);
    car->checkPoint = r.built.startSection;
    // From the front row, over the start line, 200 m into the lap along the centre line.
    const float from = r.layout.length - TrackMetrics::kGridFrontRow, to = r.layout.length + 200.0f;
    // The car starts in section 0, so that section's gate is left out. A section entered at 180
    // counts and one entered at 230 does not.
    int expected = 0;
    for (const SectionLayout& sec : r.layout.sections)
        if (sec.index != 0 && sec.entry <= 200.0f) ++expected;
    // Guards against a layout change that would leave too few gates in the first 200 m for the
    // count to prove much.
    ASSERT_GE(expected, 5);
    // Moves 0.25 every 0.02 seconds, or 12.5 m/s. The step is far shorter than the 4 m car, so it
    // cannot jump over a gate between two physics steps. Here s runs past the track length, which
    // relies on poseAt carrying on into the next lap.
    for (float s = from; s <= to; s += 0.25f) {
        const TrackPoint p = poseAt(r.layout, s);
        body->transform().setPosition(p.position + Vec3(0.0f, 0.6f, 0.0f));
        body->transform().setRotation(p.rotation());
        r.world.runFor(0.02);
    }
    EXPECT_FLOAT_EQ(car->position, static_cast<float>(expected));
    EXPECT_NE(car->checkPoint, r.built.startSection);
}

// The figure eight (track 11): the road passes over itself on a bridge.
constexpr int kFigureEight = 11;

struct Crossing {
    float over = 0.0f, under = 0.0f;  // s of the crossing on the deck and on the road below
};
Crossing crossingOf(const TrackLayout& t) {
    const BridgeSpan& b = t.bridges.at(0);
    Crossing c{0.5f * (b.s0 + b.s1), 0.0f};
    const Vec3 deck = poseAt(t, c.over).position;
    float best = 1e9f;
    for (float s = 0.0f; s < t.length; s += 0.25f) {
        const Vec3 p = poseAt(t, s).position;
        // Height is left out of the distance, because the two roads cross in plan and not in
        // space.
        const float d = glm::length(Vec2(p.x - deck.x, p.z - deck.z));
        // Without the height test the deck itself would win, as its distance is zero. Only road
        // more than 3 below the deck is considered, and the comma keeps both assignments under the
        // if.
        if (p.y < deck.y - 3.0f && d < best) best = d, c.under = s;
    }
    return c;
}

TEST(TrackBuilder, ABridgeDeckCarriesCarsBetweenRailingsAndTheRoadBelowRunsClearUnderIt) {
    BuiltRace r(kFigureEight);
    const TrackLayout& t = r.layout;
    ASSERT_EQ(t.bridges.size(), 1u) << "track 11 is the figure eight";
    const Crossing x = crossingOf(t);
    const TrackPoint deck = poseAt(t, x.over), road = poseAt(t, x.under);
    ASSERT_GE(deck.position.y - road.position.y, TrackMetrics::kBridgeClearance);

    RaycastHit hit;
    for (float lateral : {-6.0f, 0.0f, 6.0f}) {
        // From above, the deck is road; from the road below, the deck's underside is overhead.
        EXPECT_EQ(r.down(x.over, lateral).tag(), "road");
        EXPECT_NEAR(r.down(x.over, lateral).point.y, deck.position.y, 0.05f);
        const Vec3 under = poseAt(t, x.under, lateral).position + Vec3(0.0f, 0.5f, 0.0f);
        // Cast upward from just above the lower road, the first thing met should be the underside,
        // one deck thickness below the driving surface. It is tagged obstacle, unlike the top.
        ASSERT_TRUE(Physics::raycast(r.world, under, kUp, 20.0f, hit));
        EXPECT_EQ(hit.tag(), "obstacle");
        EXPECT_NEAR(hit.point.y, deck.position.y - TrackMetrics::kDeckThickness, 0.05f);
        // Along the road below, through the crossing, at a car's height and a tall car's roof:
        // no pier, abutment or deck in the way.
        for (float height : {0.5f, TrackMetrics::kCarRoof + 1.0f}) {
            // Starts 35 before the crossing and runs 70, covering 35 on either side. The heading
            // is the one at the crossing, so the lower road has to be straight and level over that
            // stretch.
            const Vec3 from = poseAt(t, x.under - 35.0f, lateral).position + Vec3(0.0f, height, 0.0f);
            EXPECT_FALSE(Physics::raycast(r.world, from, road.rotation() * kForward, 70.0f, hit))
                << "lateral " << lateral << " height " << height << ": " << hit.tag() << " at " << hit.distance;
        }
    }
    // Across the deck a railing stands at the road's edge, as high as a car.
    ASSERT_TRUE(Physics::raycast(r.world, deck.position + Vec3(0.0f, 1.0f, 0.0f), deck.rotation() * kRight, 30.0f, hit));
    EXPECT_EQ(hit.tag(), "obstacle");
    EXPECT_NEAR(hit.distance, 0.5f * t.roadWidth, 0.05f);
}

TEST(TrackBuilder, ACarDrivenRoundTheFigureEightCountsEachGateOfItsOwnLevelOnce) {
    BuiltRace r(kFigureEight);
    const TrackLayout& t = r.layout;
    GameObject* body = r.world.createObject("car");
    body->setTag("Car");
    auto* rb = body->addComponent<Rigidbody>();
    rb->setKinematic(true);
    // The extra height makes the box reach well above the road, so a gate that extended into the
    // other level would be touched and spoil the count.
    body->addComponent<BoxCollider>()->setSize(Vec3(1.8f, 2.0f * TrackMetrics::kCarRoof, 4.0f));  // a tall car
    auto* car = body->addComponent<CarVariables>();
    car->setEnabled(false);
    car->checkPoint = r.built.startSection;
    // One whole lap from the front row, over the deck and under it, back to the front row.
    const float from = t.length - TrackMetrics::kGridFrontRow, to = 2.0f * t.length - TrackMetrics::kGridFrontRow;
    for (float s = from; s <= to; s += 0.25f) {
        const TrackPoint p = poseAt(t, s);
        body->transform().setPosition(p.position + Vec3(0.0f, 0.6f, 0.0f));
        body->transform().setRotation(p.rotation());
        r.world.runFor(0.02);
    }
    // The run is exactly one track length, so each gate is crossed once, including that of section
    // 0 on the way back to the grid.
    EXPECT_FLOAT_EQ(car->position, static_cast<float>(t.sections.size())) << "one lap: every gate once, no other";
    EXPECT_EQ(car->checkPoint, r.built.startSection) << "back in the grid section";
}

}  // namespace
}  // namespace dh
