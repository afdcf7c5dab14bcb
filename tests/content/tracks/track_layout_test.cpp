/*
 * Builds tracks from short lists of pieces, runs `layoutTrack` on them and checks the resulting
 * sections, gates, lanes, grid, meshes and bridges against the geometry the pieces imply. `ring`,
 * `sprint` and `figureEight` supply a flat closed course, an open one and one that crosses itself;
 * most tests pass one of them through `layOut` and then measure with `poseAt`, `headroomAt` or
 * `distanceAlong`. The parameterised refusals change one of these courses and match the error
 * text. The last test reads the shipped track files instead, so it depends on the assets being
 * present.
 */
#include "content/tracks/track_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "content/tracks/track_reader.h"

namespace dh {
namespace {

TrackPiece straight(float length, float rise = 0.0f) {
    TrackPiece p;
    p.type = PieceType::straight;
    p.length = length;
    p.rise = rise;
    return p;
}
// A positive angle turns right and a negative one left. `length` is left alone because the arc
// follows from the other two values: radius 30 through 90 degrees is 30 * pi / 2, about 47.1 m.
TrackPiece curve(float radius, float angle) {
    TrackPiece p;
    p.type = PieceType::curve;
    p.radius = radius;
    p.angle = angle;
    p.section.typeCurve = 1.0f;
    return p;
}
// `slope` is a distance, not an angle: it is stored as `rampLength`, the part of the piece over
// which the wedge rises to `height`, so it has to be shorter than `length`.
TrackPiece ramp(float length, float height, float slope) {
    TrackPiece p;
    p.type = PieceType::ramp;
    p.length = length;
    p.height = height;
    p.rampLength = slope;
    return p;
}

// A rounded rectangle, closed, starting at heading 350 so one stretch crosses north.
TrackFile ring() {
    // The loop closes because opposite sides match: the last and first straights make 60 + 20 = 80
    // m against the 80 m one, and the other two are 40 m each. Changing one straight alone opens
    // the loop.
    TrackFile f;
    f.path = "ring.json";
    f.loop = true;
    f.laps = 2;
    f.startHeading = 350.0f;
    // The start sits on a long straight, split so the grid gets the longer part.
    f.pieces = {straight(20), curve(30, 90), straight(40), curve(30, 90), straight(80),
                curve(30, 90), straight(40), curve(30, 90), straight(60)};
    return f;
}

// `loop` keeps its default here, and the tests rely on that being point-to-point. The pieces cover
// a left turn, a climb, a ramp at index 3 and a right turn; the respawn test looks the ramp up by
// that index.
TrackFile sprint() {
    TrackFile f;
    f.path = "sprint.json";
    f.pieces = {straight(50), curve(40, -70), straight(40, 3), ramp(40, 1.0f, 6.0f), curve(35, 100), straight(60)};
    return f;
}

// A figure eight: two 240-degree lobes of radius 40 joined by two straights that cross at 60
// degrees, 45 m behind the start line. The second straight climbs `rise` metres, is level for
// 24 m either side of the crossing and comes down again.
TrackFile figureEight(float rise) {
    TrackFile f;
    f.path = "eight.json";
    f.loop = true;
    f.laps = 2;
    f.startHeading = 60.0f;
    // Each lobe's tangents meet 40 * tan(60) = 69.282 m from its ends. The climbing road therefore
    // crosses after 45.282 + 24 = 69.282 m, the middle of the level piece, and the last piece
    // crosses 114.282 - 69.282 = 45 m before its end. Both roads measure 138.564 m between the
    // lobes, up to rounding, so a new length needs its counterpart changed too.
    f.pieces = {straight(24.282f), curve(40, 240),  straight(45.282f, rise), straight(48),
                straight(45.282f, -rise), curve(40, -240), straight(114.282f)};
    f.pieces.back().section.sectionLength = 20.0f;  // so that a gate stands under the deck
    return f;
}
// The 167.552 is the arc of the first lobe, 40 m times 240 degrees in radians. The sum is about
// 261.1 m.
constexpr float kOverCrossing = 24.282f + 167.552f + 45.282f + 24.0f;  // s of the crossing, on the deck
// The whole lap is about 612.2 m, which puts this crossing near 567.2 m. The refusal cases below
// use that number directly.
float underCrossing(const TrackLayout& t) { return t.length - 45.0f; }  // and on the road below

// EXPECT is used because ASSERT needs a function returning void. After a failure the caller still
// goes on with whatever `t` holds, so the printed error is the one to read first.
TrackLayout layOut(const TrackFile& f) {
    TrackLayout t;
    std::string error;
    EXPECT_TRUE(layoutTrack(f, t, error)) << error;
    return t;
}

// Progress a car driving the route from the grid gets (+1 at every gate of a section it is not
// already in), read each time it reaches the finish line.
std::vector<int> progressAtFinishLine(const TrackLayout& t) {
    struct Event {
        float s;
        int section;  // -1 = the finish line
    };
    std::vector<Event> events;
    // A loop lists its gates once more than it has laps, so that the finish line is also met at
    // the end of the last lap: two laps give passages for k = 0, 1 and 2. A point-to-point track
    // gets a single passage.
    const int laps = t.loop ? t.laps : 0;
    for (int k = 0; k <= laps; ++k) {
        const float lap = t.length * static_cast<float>(k);
        for (const SectionLayout& sec : t.sections) events.push_back({sec.entry + lap, sec.index});
        events.push_back({t.finishS + lap, -1});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.s < b.s; });
    // The car starts in section 0, the grid, with nothing counted yet, so the gate of section 0
    // cannot add progress until another section has been entered.
    int section = 0, progress = 0;
    std::vector<int> out;
    for (const Event& e : events) {
        // Events behind the front row lie behind the car and are dropped. On a loop a gate before
        // s = 0 is dropped as well, while a finish line there would still count as passed.
        if (e.s < -TrackMetrics::kGridFrontRow || (t.loop && e.s < 0.0f && e.section != -1)) continue;
        if (e.section == -1) {
            out.push_back(progress);
        } else if (e.section != section) {
            section = e.section;
            ++progress;
        }
    }
    return out;
}

TEST(TrackLayout, TheFinishAsksForTheProgressOfAWholeRace) {
    for (const TrackFile& f : {ring(), sprint()}) {
        SCOPED_TRACE(f.path);
        const TrackLayout t = layOut(f);
        const std::vector<int> seen = progressAtFinishLine(t);
        // The indexing and the calls to `front` and `back` below need at least one entry, so a
        // wrong count has to stop the test here. For the two-lap ring three passages are expected:
        // leaving the grid, after one lap and after two.
        ASSERT_EQ(seen.size(), t.loop ? static_cast<size_t>(t.laps) + 1 : 1u);
        // Every passage of the line but the last falls short; the last one matches exactly.
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i], t.positions) << "passage " << i;
        EXPECT_EQ(seen.back(), t.positions);
        if (t.loop) {
            EXPECT_EQ(seen.front(), 1) << "the start-line gate has counted before the line";
        }
    }
}

TEST(TrackLayout, CorridorsStayInsideZeroTo360AndNeverPullACarDrivingAlongTheRoad) {
    for (const TrackFile& f : {ring(), sprint()}) {
        SCOPED_TRACE(f.path);
        const TrackLayout t = layOut(f);
        for (const SectionLayout& sec : t.sections) {
            SCOPED_TRACE("section " + std::to_string(sec.index));
            EXPECT_GE(sec.angleMin, 0.0f);
            EXPECT_LE(sec.angleMin, sec.angleMax);
            EXPECT_LT(sec.angleMax, 360.0f);
            // The walk goes past the exit by the waypoint lead, so the corridor must also suit the
            // first metres of the road that follows. A corridor fitted to the section alone could
            // fail where a curve comes next.
            for (float s = sec.entry; s <= sec.exit + TrackMetrics::kWaypointLead; s += 1.0f) {
                // The same tests the drivers make, on the road's own heading.
                const float h = poseAt(t, s).heading;
                // The comparisons are plain and do not wrap at 360. A heading counts as pulled
                // only when it is outside the corridor by less than 20 degrees; one exactly on a
                // bound is left alone.
                EXPECT_FALSE(sec.angleMax < h && h < sec.angleMax + 20.0f) << "pulled left at heading " << h;
                EXPECT_FALSE(sec.angleMin - 20.0f < h && h < sec.angleMin) << "pulled right at heading " << h;
            }
        }
    }
}

TEST(TrackLayout, ASectionHeadingAcrossNorthIsFoldedToOneSide) {
    const TrackLayout t = layOut(ring());
    // Section 1 starts the lap at heading 350 on a straight: folded below 360, cut at 359.9.
    EXPECT_FLOAT_EQ(t.sections[1].angleMin, 325.0f);
    // The lower bound is 25 below the heading of 350. The same margin above would give 375, which
    // the range check in the previous test forbids, hence the cut just under 360.
    EXPECT_FLOAT_EQ(t.sections[1].angleMax, 359.9f);
}

TEST(TrackLayout, CurveLanesRunFromTheInsideOut) {
    for (const TrackFile& f : {ring(), sprint()}) {
        const TrackLayout t = layOut(f);
        for (const SectionLayout& sec : t.sections) {
            if (!sec.curve) continue;
            const TrackPiece& p = f.pieces[static_cast<size_t>(sec.piece)];
            ASSERT_EQ(sec.lanes.size(), 3u);
            // Inside of a right turn is on the right: the lateral offset of lane 0 points there.
            const TrackPoint c = poseAt(t, sec.exit + TrackMetrics::kWaypointLead);
            const Vec3 right = c.rotation() * kRight;
            // Multiplying by the sign of the turn makes "towards the inside" positive for both
            // directions, so one descending comparison serves left and right curves.
            const float side = p.angle > 0.0f ? 1.0f : -1.0f;
            // Starts above any possible offset so that lane 0 passes; from then on each lane must
            // lie strictly further out than the one before, and two lanes at the same place fail.
            float before = 1e9f;
            for (const TrackPoint& lane : sec.lanes) {
                const float inward = side * glm::dot(lane.position - c.position, right);
                EXPECT_LT(inward, before) << f.path << " section " << sec.index;
                before = inward;
            }
        }
    }
}

TEST(TrackLayout, RespawnPointsLieOnTheirSectionsRoadPastTheGate) {
    const TrackLayout t = layOut(sprint());
    for (const SectionLayout& sec : t.sections) {
        for (const TrackPoint& r : sec.respawns) {
            // The forward vector is flattened below, so the distance is measured over the ground
            // and a height difference between gate and respawn point does not count as being
            // ahead.
            const Vec3 fwd = sec.gate.rotation() * kForward;
            const float ahead = glm::dot(r.position - sec.gate.position, Vec3(fwd.x, 0.0f, fwd.z));
            EXPECT_GT(ahead, 0.5f * TrackMetrics::kGateDepth + 2.5f) << "a respawned car would sit in the gate";
            EXPECT_LT(ahead, sec.exit - sec.entry - 2.5f) << "a respawned car would sit in the next gate";
            // The sideways offset is taken from the road's own centre at the respawn distance, not
            // from the gate, because on a curve the road has already moved aside by then.
            const TrackPoint centre = poseAt(t, sec.entry + TrackMetrics::kRespawnAfterGate);
            const Vec3 right = centre.rotation() * kRight;
            EXPECT_LT(std::fabs(glm::dot(r.position - centre.position, right)), 0.5f * t.roadWidth - 1.5f);
        }
        EXPECT_NE(sec.respawns[0].position, sec.respawns[1].position);
        EXPECT_NE(sec.respawns[1].position, sec.respawns[2].position);
    }
    // On the ramp's slope the respawn point rides on the wedge, not inside it.
    const SectionLayout& onRamp =
        *std::find_if(t.sections.begin(), t.sections.end(), [](const SectionLayout& s) { return s.piece == 3; });
    const RampLayout& r = t.ramps.at(0);
    // The wedge rises linearly from its foot, so its height at the respawn point is the full
    // height times the distance covered over the slope's length. This holds only while the ramp
    // starts at the section's entry and kRespawnAfterGate does not exceed `r.length`.
    const float wedge = r.height * TrackMetrics::kRespawnAfterGate / r.length;
    EXPECT_NEAR(onRamp.respawns[1].position.y - r.foot.position.y, wedge + TrackMetrics::kRespawnLift, 1e-3f);
}

TEST(TrackLayout, GridStandsBetweenTheGridGateAndTheStartLineFacingTheRoad) {
    for (const TrackFile& f : {ring(), sprint()}) {
        SCOPED_TRACE(f.path);
        const TrackLayout t = layOut(f);
        // Section 0 is the grid itself, so the gate of section 1 marks the start line. Distances
        // along `fwd` are negative behind it.
        const TrackPoint start = t.sections[1].gate;
        const Vec3 fwd = start.rotation() * kForward;
        for (const TrackPoint& slot : t.grid) {
            const float along = glm::dot(slot.position - start.position, fwd);
            EXPECT_LT(along, -2.5f);
            EXPECT_GT(along, -f.gridLength + 2.5f);
            EXPECT_FLOAT_EQ(slot.heading, start.heading);
        }
        // The slots are stored row by row, four to a row: slot i and slot i + 4 share a column,
        // and i - 1 is the neighbour on the left.
        for (int i = 0; i < 4; ++i) {
            // Same column, one row apart; columns left to right.
            EXPECT_NEAR(glm::distance(t.grid[static_cast<size_t>(i)].position, t.grid[static_cast<size_t>(i + 4)].position),
                        TrackMetrics::kGridRowGap, 1e-3f);
            const Vec3 right = start.rotation() * kRight;
            if (i > 0) {
                EXPECT_GT(glm::dot(t.grid[static_cast<size_t>(i)].position - t.grid[static_cast<size_t>(i - 1)].position, right),
                          1.0f);
            }
            // The first waypoint of each column must lie beyond the half of the gate that reaches
            // past the start line, so that a car heading for it drives through the gate.
            const float ahead = glm::dot(t.firstWaypoints[static_cast<size_t>(i)].position - start.position, fwd);
            EXPECT_GT(ahead, 0.5f * TrackMetrics::kGateDepth);
        }
    }
}

TEST(TrackLayout, SurfacesFaceTheirNormalsAndALoopRibbonCloses) {
    const TrackLayout t = layOut(ring());
    for (const SurfaceMesh* m : {&t.road, &t.walls, &t.rampMesh}) {
        // Whole triangles are needed before the loop below may read i + 1 and i + 2. A mesh
        // without indices passes.
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            const Vec3& a = m->vertices[m->indices[i]];
            const Vec3& b = m->vertices[m->indices[i + 1]];
            const Vec3& c = m->vertices[m->indices[i + 2]];
            // The cross product points to the side from which the corners run counter-clockwise.
            // It must agree with the stored normal, and a triangle with no area gives 0 and fails
            // too.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m->normals[m->indices[i]]), 0.0f);
        }
    }
    for (const Vec3& n : t.road.normals) EXPECT_GT(n.y, 0.9f);
    const Vec3 first = t.road.vertices.front();
    bool closes = false;
    // A closed ribbon repeats its starting position under another index at the end of the lap.
    // Comparing addresses keeps the first vertex from matching itself.
    for (const Vec3& v : t.road.vertices) closes = closes || (glm::distance(v, first) < 1e-3f && &v != &t.road.vertices.front());
    EXPECT_TRUE(closes);
    float lowestRoad = 1e9f;
    for (const Vec3& v : t.road.vertices) lowestRoad = std::min(lowestRoad, v.y);
    EXPECT_FLOAT_EQ(t.bottomY, lowestRoad - ring().bottomDepth);
}

TEST(TrackLayout, AFigureEightCrossesItselfOnABridgeWhoseDeckClearsTheRoadBelow) {
    const TrackLayout t = layOut(figureEight(6.0f));
    ASSERT_EQ(t.bridges.size(), 1u);
    const BridgeSpan& b = t.bridges[0];
    // Piece 3 is the 48 m level stretch and piece 6 the last straight. The span must cover at
    // least 22 of the 24 m that are level on either side of the crossing.
    EXPECT_EQ(b.piece, 3);
    EXPECT_EQ(b.under, 6);
    EXPECT_NEAR(b.clearance, 6.0f, 0.01f);
    EXPECT_LT(b.s0, kOverCrossing - 22.0f);
    EXPECT_GT(b.s1, kOverCrossing + 22.0f);
    const Vec3 below = poseAt(t, underCrossing(t)).position;
    const Vec3 above = poseAt(t, kOverCrossing).position;
    EXPECT_NEAR(glm::length(Vec2(below.x - above.x, below.z - above.z)), 0.0f, 0.05f) << "the two roads cross here";
    // `clearance` runs from road surface to road surface, while headroom ends at the underside of
    // the deck, so the two differ by the deck's thickness.
    EXPECT_NEAR(headroomAt(t, below), 6.0f - TrackMetrics::kDeckThickness, 0.01f);
    EXPECT_EQ(headroomAt(t, above), kOpenSky);

    // The gates of the road below stand under the deck with room to spare, across the whole
    // road; the others are whole.
    int under = 0;
    for (const SectionLayout& sec : t.sections) {
        float room = kOpenSky;
        // The roads cross at 60 degrees, so one end of a gate can be under the deck while its
        // middle is in the open. The lowest of five points across the road decides.
        for (float lateral : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f}) room = std::min(room, headroomAt(t, poseAt(t, sec.entry, lateral).position));
        if (room < kOpenSky) {
            ++under;
            EXPECT_LE(sec.gateHeight, room - 0.5f) << "section " << sec.index;
            EXPECT_GT(sec.gateHeight, TrackMetrics::kCarRoof) << "section " << sec.index;
        } else {
            EXPECT_EQ(sec.gateHeight, TrackMetrics::kGateHeight) << "section " << sec.index;
        }
    }
    EXPECT_GE(under, 1);

    // No wall, pier or abutment stands on the road below, under the deck or near it.
    const float half = 0.5f * t.roadWidth;
    std::vector<Vec3> road;
    // 40 m each way stays on the last straight, which reaches 69 m before the crossing and 45 m
    // beyond it.
    for (float k = -40.0f; k <= 40.0f; k += 0.5f) road.push_back(poseAt(t, underCrossing(t) + k).position);
    for (const Vec3& v : t.walls.vertices) {
        if (v.y > above.y - TrackMetrics::kDeckThickness - 0.01f) continue;  // deck and railings
        float nearest = 1e9f;
        for (const Vec3& c : road) nearest = std::min(nearest, glm::length(Vec2(v.x - c.x, v.z - c.z)));
        EXPECT_GE(nearest, half - 0.3f) << "a wall vertex on the road below at " << v.x << ", " << v.y << ", " << v.z;
    }
    // The deck's railings stand at least kRailingHeight over its surface.
    bool railing = false;
    for (const Vec3& v : t.walls.vertices)
        railing = railing || std::fabs(v.y - (above.y + TrackMetrics::kRailingHeight)) < 0.01f;
    EXPECT_TRUE(railing);
}

// At the crossing both roads share the same ground position though their s values are some 306 m
// apart, so only height can tell them apart. Searching the whole lap leaves both candidates open.
TEST(TrackLayout, DistanceAlongMatchesACarToItsOwnLevelWhereTheRoadsCross) {
    const TrackLayout t = layOut(figureEight(6.0f));
    const float deck = kOverCrossing, road = underCrossing(t);
    struct Case {
        float s, lateral;
    };
    // Right under the deck's centre line and on the deck above the road's, across both roads.
    for (const Case c : {Case{road, 0.0f}, Case{road, 6.0f}, Case{road, -6.0f}, Case{deck, 0.0f}, Case{deck, 6.0f},
                         Case{deck, -6.0f}, Case{road + 8.0f, 3.0f}, Case{deck - 8.0f, -3.0f}}) {
        // The car is lifted 0.3 m off the surface, so the match has to choose the nearer level
        // without needing an exact height.
        const Vec3 car = poseAt(t, c.s, c.lateral).position + Vec3(0.0f, 0.3f, 0.0f);
        EXPECT_NEAR(distanceAlong(t, car, 0.0f, t.length), c.s, 0.5f) << "s " << c.s << " lateral " << c.lateral;
    }
}

struct Broken {
    const char* what;
    TrackFile file;
    const char* message;
};

// The course is taken by value, so each case edits its own copy. `change` is a plain function
// pointer, which a lambda converts to only if it captures nothing.
TrackFile with(TrackFile f, void (*change)(TrackFile&)) {
    change(f);
    return f;
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of `Broken`.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class TrackLayoutRefuses : public testing::TestWithParam<Broken> {};

TEST_P(TrackLayoutRefuses, NamingTheFileAndThePiece) {
    TrackLayout t;
    std::string error;
    EXPECT_FALSE(layoutTrack(GetParam().file, t, error));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "begins with" test for the path.
    EXPECT_EQ(error.rfind(GetParam().file.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The figure eight cases fix the height bands: 0 and 0.6 m apart count as the same level, 4 m is a
// bridge but too low, and the 6 m used elsewhere is accepted. The open loop misses by the 5 m
// added to one side, and the short curve is an arc of only about 6.3 m. Each `what` becomes part
// of a test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackLayoutRefuses,
    testing::Values(
        Broken{"open_loop", with(ring(), [](TrackFile& f) { f.pieces[2].length = 45; }), "the loop does not close"},
        Broken{"loop_grid_on_a_curve", with(ring(), [](TrackFile& f) {
                   // The same closed chain, started elsewhere: it now ends on a curve.
                   std::rotate(f.pieces.begin(), f.pieces.begin() + 8, f.pieces.end());
               }),
               "piece 8 (curve): the last piece of a loop holds the grid"},
        Broken{"section_too_short", with(sprint(), [](TrackFile& f) { f.pieces[1] = curve(12, 30); }),
               "piece 1 (curve): too short for a route section"},
        Broken{"idem_with_fewer_lanes", with(sprint(), [](TrackFile& f) {
                   f.pieces[2].section.idem = true;
                   f.pieces[2].section.lanes = 2;
               }),
               "piece 2 (straight): idem section 5 has 2 lanes but cars bring up to 3 from section 4"},
        Broken{"crossing_at_the_same_level", figureEight(0.0f),
               "piece 6 (straight): runs into piece 3 (straight) at the same level"},
        Broken{"crossing_a_little_above", figureEight(0.6f),
               "piece 6 (straight): runs into piece 3 (straight) at the same level"},
        Broken{"bridge_too_low", figureEight(4.0f),
               "piece 6 (straight): passes 4 m under piece 3 (straight): too low for a bridge"},
        Broken{"zombies_under_the_bridge", with(figureEight(6.0f), [](TrackFile& f) {
                   SpawnerGroup g;
                   g.spawners.push_back({567.2f, 3.0f});  // at the crossing
                   g.triggers.push_back(480.0f);
                   f.items.zombies.push_back(g);
               }),
               "items: zombies 0 spawners 0: it stands under the bridge of piece 3"},
        Broken{"kicker_under_the_bridge", with(figureEight(6.0f), [](TrackFile& f) {
                   // The kicker starts 15 m before the crossing, so it is the stretch after it
                   // that has to be checked against the deck, not just its own position.
                   RampItem r;
                   r.s = 552.2f;  // its landing runs under the deck
                   f.items.ramps.push_back(r);
               }),
               "items: ramps 0: it stands under the bridge of piece 3"},
        Broken{"ramp_piece_under_the_bridge", with(figureEight(6.0f), [](TrackFile& f) {
                   // The same 114.282 m, a low wedge just before the crossing, the grid after it.
                   f.pieces.back() = straight(59.0f);
                   // The wedge piece runs from about 557 to 567.2 m and so ends right at the
                   // crossing. 59 + 10.282 + 45 keeps the old total, so the loop still closes and
                   // the bridge is the reason for the refusal.
                   f.pieces.push_back(ramp(10.282f, 0.5f, 4.0f));
                   f.pieces.push_back(straight(45.0f));
               }),
               "piece 7 (ramp): its ramp lies under the bridge of piece 3"},
        Broken{"road_runs_into_itself", with(sprint(), [](TrackFile& f) {
                   // Two right-hand half circles bring the road back onto its own line: the last
                   // straight begins 20 m along the first one and covers its second half.
                   f.pieces = {straight(40), curve(20, 180), straight(20), curve(20, 180), straight(80)};
               }),
               "runs into"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.what); });

TEST(TrackFiles, EveryShippedTrackReadsAndLaysOut) {
    for (int n = 0; n < 3; ++n) {
        TrackFile f;
        TrackLayout t;
        std::string error;
        // Both steps are asserted because the checks below mean nothing for a track that was not
        // read or laid out.
        ASSERT_TRUE(readTrackFile(trackFilePath(n), f, error)) << error;
        ASSERT_TRUE(layoutTrack(f, t, error)) << error;
        EXPECT_GT(t.timer, 0.0);
        EXPECT_EQ(t.loop, n != 1) << "race1 is the point-to-point track";
        if (n == 0) {
            EXPECT_GE(t.laps, 3);
        }
        if (n == 2) {
            EXPECT_FALSE(t.ramps.empty());
        }
        for (const SectionLayout& sec : t.sections) EXPECT_FALSE(sec.lanes.empty());
    }
}

}  // namespace
}  // namespace dh
