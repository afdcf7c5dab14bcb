// The geometry of a track, worked out from its file: the centre line, the route sections with
// their gates, heading corridors, lane waypoints and respawn points, the grid, the first
// waypoints, the finish line with the progress it requires, ramps and the surfaces to build.
// Pure data and pure functions: the scene builder (race_scene/) turns it into objects.
//
// Distances `s` run along the centre line from the start line (s = 0, the entry of piece 0).
// The grid stands behind the start line: on a point-to-point track on a run-up (negative s), on a
// loop on the last piece of the lap.
//
// Sections: section 0 is the grid section; its gate stands behind the grid, so no car crosses it
// at the start and the race controller's respawn points are its own. Section 1 begins at the start
// line, so crossing it draws every car's first lane and hands it the first driving parameters.
// A car's progress is the number of gates of new sections it has passed, hence the finish needs:
//   loop of L laps with N sections (grid section included): L * N + 1; the finish line stands
//     just after the start line, so the start-line gate has counted before the line is reached;
//   point to point with N sections: N - 1; the finish line is the end of the last section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/tracks/track_file.h"
#include "engine/math.h"

namespace dh {

// A pose on the track: a point and the heading/pitch of the road there (degrees, [0, 360)).
struct TrackPoint {
    Vec3 position{0.0f};
    float heading = 0.0f;
    float pitch = 0.0f;  // positive tilts the nose down (a falling road)
    Quat rotation() const;
};

// One stretch of centre line with a closed form: a straight (with a smooth rise) or an arc.
struct CentreSegment {
    int piece = -1;         // piece index; -1 for the run-up and the run-out of a point-to-point track
    PieceType type = PieceType::straight;  // ramps are straights here; the wedge is a RampLayout
    float s0 = 0.0f;        // distance at its entry
    float length = 0.0f;
    Vec3 p0{0.0f};          // centre line at the entry
    float h0 = 0.0f;        // heading at the entry, unwrapped (continuous along the track)
    float rise = 0.0f;      // straights: height gained, on a cosine profile (level at both ends)
    float radius = 0.0f;    // curves
    float angle = 0.0f;     // curves: signed degrees, positive turns right
};

struct SectionLayout {
    int index = 0;          // 0 = grid section
    int piece = -1;         // piece it lies on; -1 for the run-up
    float entry = 0.0f;     // s of its gate
    float exit = 0.0f;      // s of the next gate (or of the finish)
    TrackPoint gate;        // gate centre on the road surface
    float angleMin = 0.0f;  // heading corridor, 0 <= angleMin <= angleMax < 360
    float angleMax = 0.0f;
    bool curve = false;
    bool straight = false;
    SectionParams params;
    std::vector<TrackPoint> lanes;       // waypoints a little past the exit; curves: inner lane first
    std::array<TrackPoint, 3> respawns;  // a little after the gate, across the road
    float gateHeight = 0.0f;  // of its trigger above the surface; lower under a bridge, so a car
                              // on the deck never enters the gate of the road below
};

// A stretch of road that passes over another: from s0 to s1 (along its own centre line; on a loop
// they may run past the lap's ends when the span runs over the start line) it is a deck on piers,
// with railings, and no embankment down to the ground, so the road below runs under it.
struct BridgeSpan {
    int piece = -1;        // the upper road's piece at the middle of the span
    int under = -1;        // the piece of the road below
    float s0 = 0.0f, s1 = 0.0f;
    float clearance = 0.0f;  // least height between the two road surfaces where they overlap
    Vec2 lo{0.0f}, hi{0.0f};  // x, z bounds of the deck's centre line
};

struct RampLayout {
    int piece = -1;
    float s = 0.0f;       // distance of the wedge's foot
    TrackPoint foot;      // centre of the foot on the road
    float length = 0.0f;  // up-slope length
    float height = 0.0f;  // lip height
    float width = 0.0f;
};

// Triangles of one surface. For every triangle (a, b, c), cross(b - a, c - a) points to the side
// it faces (the same side as its vertex normals), computed on plain world coordinates.
// Texture coordinates: on the road u runs 0..1 across (left to right) and v along, one unit per
// road width; walls and ramps repeat along the same way.
struct SurfaceMesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    void clear() { vertices.clear(), normals.clear(), uvs.clear(), indices.clear(); }
};

// Where the track objects stand (from the file's items; every pose on the road surface, facing
// along the road). Ramp markers are added for every ramp, the ramp pieces' wedges included.
struct ItemsLayout {
    struct Pad {
        TrackPoint pose;
        bool turbo = false;
        float width = 0.0f, length = 0.0f;
    };
    struct Kicker {
        TrackPoint foot;
        float width = 0.0f, length = 0.0f, height = 0.0f;
    };
    struct RampMarker {
        TrackPoint pose;  // across the whole road
        bool activate = false;
    };
    struct Group {
        std::vector<TrackPoint> spawners;
        std::vector<TrackPoint> triggers;  // across the whole road
    };
    std::vector<TrackPoint> pickups;
    std::vector<Pad> pads;
    std::vector<Kicker> kickers;
    std::vector<RampMarker> rampMarkers;
    std::vector<Group> groups;
};

struct TrackLayout {
    std::string path;
    std::string name;
    double timer = 0.0;
    bool loop = false;
    int laps = 1;
    float roadWidth = 0.0f;
    float wallHeight = 0.0f;
    float wallThickness = 0.0f;
    int sky = 0;
    SceneryTheme theme = SceneryTheme::meadow;
    float length = 0.0f;   // one lap (loop) or start line to finish line (point to point)
    float sBegin = 0.0f;   // centre line from sBegin to sEnd (a loop: 0 to length)
    float sEnd = 0.0f;
    float bottomY = 0.0f;  // height of the "bottom" ground
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the road and walls

    std::vector<CentreSegment> segments;  // in s order
    std::vector<SectionLayout> sections;  // index order: 0 the grid section, then along the route
    std::array<TrackPoint, 8> grid;            // slot i: row i / 4, column i % 4 (left to right)
    std::array<TrackPoint, 4> firstWaypoints;  // one per grid column, past the start line
    TrackPoint finish;
    float finishS = 0.0f;
    float finishHeight = 0.0f;  // of the finish trigger (see SectionLayout::gateHeight)
    int positions = 0;
    std::vector<RampLayout> ramps;
    std::vector<BridgeSpan> bridges;  // in s order

    SurfaceMesh road;      // tagged "road"
    SurfaceMesh walls;     // tagged "obstacle"; closes the ends of a point-to-point track; with
                           // the bridges' railings, deck undersides, abutments and piers
    SurfaceMesh rampMesh;  // tagged "road"
    ItemsLayout items;
};

// Sizes the builder and the checks share (world units).
struct TrackMetrics {
    static constexpr float kGateDepth = 1.0f;      // along the road
    static constexpr float kGateHeight = 8.0f;     // above the road surface
    static constexpr float kWaypointLead = 8.0f;   // lane waypoints lie this far past a section's exit
    static constexpr float kRespawnAfterGate = 4.0f;
    static constexpr float kRespawnLift = 0.5f;    // respawn points hover this high over the surface
    static constexpr float kMinSection = 10.0f;    // shortest route section
    static constexpr float kGridFrontRow = 4.0f;   // behind the start line
    static constexpr float kGridRowGap = 7.0f;
    // Loops: finish line past the start-line gate and past that section's respawn points, so a
    // car wrecked just over the gate on its last lap still reappears before the line.
    static constexpr float kFinishAfterStart = 6.0f;
    static constexpr float kClearance = 2.0f;      // between the walls of two stretches of road
    // Bridges. A stretch may pass over another only with room under its deck for the tallest car
    // (its roof, content/cars; a test holds every car to it) bouncing over a bump, and above the
    // 3 m triggers of the track objects, so a car on the deck never touches one of the road below.
    static constexpr float kCarRoof = 2.0f;
    static constexpr float kBridgeHeadroom = kCarRoof + 2.5f;  // under the deck
    static constexpr float kDeckThickness = 0.8f;
    static constexpr float kBridgeClearance = kBridgeHeadroom + kDeckThickness;  // surface to surface
    static constexpr float kSameLevel = 1.0f;      // closer in height than this: a crossing at grade
    static constexpr float kRailingHeight = 1.2f;  // at least, on a deck
    static constexpr float kDeckBeyond = 3.0f;     // a deck runs on this far past the road below
    static constexpr float kPierSpacing = 8.0f;
    static constexpr float kPierSize = 1.2f;
};
static_assert(TrackMetrics::kBridgeHeadroom - 0.5f > 3.0f,
              "the track objects' 3 m triggers under a deck must stay clear of a car on it");
static_assert(TrackMetrics::kBridgeClearance >= 5.0f, "a bridge a car fits under");
static_assert(TrackMetrics::kFinishAfterStart > TrackMetrics::kRespawnAfterGate + 1.0f,
              "a car respawned in the start section must still cross the finish line");

// Works out the layout and checks the track-data invariants: lanes on every gate, enough lanes
// through `idem` sections, three respawn points per section, a closed loop, room for the grid and
// every section, no stretch of road running into another, corridors that never straddle 0/360.
// False with `error` naming the file and the piece.
bool layoutTrack(const TrackFile& track, TrackLayout& out, std::string& error);

// Places the file's items on a laid-out track (layoutTrack calls it last). False with `error`
// naming the file and the item when one lies off the road (across or beyond its ends).
bool layoutItems(const TrackItems& items, TrackLayout& layout, std::string& error);

// Centre-line pose at distance s (s wraps on a loop and is clamped to the road otherwise),
// moved `lateral` to the right; the height includes a ramp wedge under that point.
TrackPoint poseAt(const TrackLayout& layout, float s, float lateral = 0.0f);

// Headings of the centre line over [s0, s1], unwrapped (lowest, highest).
std::pair<float, float> headingRange(const TrackLayout& layout, float s0, float s1);

// Free height over the point p of a road surface, up to the underside of a bridge deck above it
// (one whose road and walls cover p in plan); kOpenSky where no deck is above. `deck` (when not
// null) gets the index of that bridge in layout.bridges, or -1.
inline constexpr float kOpenSky = 1e9f;
float headroomAt(const TrackLayout& layout, const Vec3& p, int* deck = nullptr);

// Distance along the centre line of the point of the road nearest to p, looked for only between
// s0 and s1 (on a loop they may run past the lap's ends; the answer is then unwrapped the same
// way). Height counts: where a bridge passes over a road, a car on either is matched to its own,
// even right under the other's centre line. Keep the window to the stretch the car is on (its
// route section): two stretches that cross are a lap apart.
float distanceAlong(const TrackLayout& layout, const Vec3& p, float s0, float s1);

}  // namespace dh
