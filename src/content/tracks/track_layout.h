// The geometry of a track, worked out from its file: the centre line, the route sections with
// their gates, heading corridors, lane waypoints and respawn points, the grid, the first
// waypoints, the finish line with the progress it requires, ramps and the surfaces to build.
// Pure data and pure functions: the scene builder (track_builder.h) turns it into objects.
//
// Distances `s` run along the centre line from the start line (s = 0, the entry of piece 0);
// the grid stands behind it (negative s on a point-to-point track, the end of the lap on a loop).
//
// Sections: section 0 is the grid section (its gate stands behind the grid, so no car crosses it
// at the start and the race controller's respawn points are its own); section 1 begins at the
// start line. Crossing the start line thus draws every car's first lane and hands it the first
// driving parameters. Progress needed at the finish line:
//   loop of L laps with n sections: L * n + 1 (the finish is the start line, crossed L more times)
//   point to point with n sections: n - 1 (the finish is the end of the last section)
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

struct CentreSample {
    Vec3 position{0.0f};  // road surface on the centre line
    float heading = 0.0f;  // unwrapped: continuous along the track, may leave [0, 360)
    float s = 0.0f;
    int piece = -1;        // -1 on the run-up and run-out of a point-to-point track
};

struct SectionLayout {
    int index = 0;          // 0 = grid section
    int piece = -1;         // piece it belongs to; -1 for the run-up
    float entry = 0.0f;     // s of its gate
    float exit = 0.0f;      // s of the next gate (or of the finish)
    TrackPoint gate;        // gate centre on the road
    float angleMin = 0.0f;  // heading corridor, 0 <= angleMin <= angleMax < 360
    float angleMax = 0.0f;
    bool curve = false;
    bool straight = false;
    SectionParams params;
    std::vector<TrackPoint> lanes;      // waypoints at the exit; curves: inner lane first
    std::array<TrackPoint, 3> respawns;  // after the gate, across the road
};

struct RampLayout {
    TrackPoint foot;     // centre of the wedge's foot on the road
    float length = 0.0f; // up-slope length
    float height = 0.0f; // lip height
    float width = 0.0f;
};

// Triangles of one surface, counter-clockwise seen from the side they face.
struct SurfaceMesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    void clear() { vertices.clear(), normals.clear(), indices.clear(); }
};

struct TrackLayout {
    std::string name;
    double timer = 0.0;
    bool loop = false;
    int laps = 1;
    float roadWidth = 0.0f;
    float wallHeight = 0.0f;
    float wallThickness = 0.0f;
    int sky = 0;
    float length = 0.0f;   // start line to finish line along one lap (loop) or the route
    float bottomY = 0.0f;  // height of the "bottom" ground
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the road, walls included

    std::vector<CentreSample> samples;  // run-up (if any) to run-out; a loop closes on itself
    std::vector<SectionLayout> sections;
    std::array<TrackPoint, 8> grid;            // slot i: row i / 4, column i % 4 (left to right)
    std::array<TrackPoint, 4> firstWaypoints;  // one per grid column
    TrackPoint finish;
    int positions = 0;
    std::vector<RampLayout> ramps;

    SurfaceMesh road;   // tagged "road"
    SurfaceMesh walls;  // tagged "obstacle"; closes the ends of a point-to-point track
    SurfaceMesh rampMesh;  // tagged "road"
};

// Works out the layout and checks the track-data invariants: lanes on every gate, lanes through
// `idem` sections, three respawn points per section, a closed loop, room for the grid, no piece
// running into another, corridors that do not straddle 0/360. False with `error` naming the file
// and the piece.
bool layoutTrack(const TrackFile& track, TrackLayout& out, std::string& error);

// Centre-line pose at distance s of a finished layout (s wraps on a loop).
TrackPoint poseAt(const TrackLayout& layout, float s, float lateral = 0.0f);

}  // namespace dh
