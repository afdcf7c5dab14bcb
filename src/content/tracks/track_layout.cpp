/*
 * Turns a parsed track into its geometry, with everything placed by distance s along a centre line
 * whose start line is s = 0. layoutTrack runs the Builder steps in a fixed order: centreLine
 * chains the segments, noOverlap finds the bridges, sections cuts the route, gridAndFinish places
 * the cars and the finish, and meshes writes the triangles. Each step reads what earlier ones left
 * in the shared TrackLayout, so the order matters. Positions come from centreAt, which keeps
 * headings continuous across laps, and pointAt, which adds the sideways offset, the ramp height
 * and the wrapped angles. A failing step writes the error text and stops the chain, and the
 * caller's layout is replaced only when the whole chain has succeeded.
 */
#include "content/tracks/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace dh {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kRunUpBehindGate = 4.0f;  // road behind the grid section's gate (point to point)
constexpr float kCorridorTop = 359.9f;    // corridors stay below 360

// Headings are degrees, clockwise seen from above: 0 looks along +z with +x on the right, 90 looks
// along +x with -z on the right. A positive lateral offset therefore means the right side of the
// road.
Vec3 forwardOf(float heading) { return {std::sin(heading * kDeg), 0.0f, std::cos(heading * kDeg)}; }
Vec3 rightOf(float heading) { return {std::cos(heading * kDeg), 0.0f, -std::sin(heading * kDeg)}; }

// Three significant digits, not three decimals: 12.345 prints as 12.3, and from 1000 up the stream
// switches to exponent form, so 1234.5 becomes 1.23e+03.
std::string num(double v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}

// The heading keeps counting past 360 or below 0, so the lowest and highest heading of a stretch
// can be compared directly; pointAt wraps it for the outside.
struct Pose {
    Vec3 p{0.0f};
    float h = 0.0f;  // unwrapped
    float pitch = 0.0f;
};

// Centre line of one segment at local distance u.
Pose evalSegment(const CentreSegment& g, float u) {
    // Distances outside the segment give the pose at its nearer end, which absorbs small rounding
    // errors in s - s0.
    u = std::clamp(u, 0.0f, g.length);
    Pose out;
    if (g.type == PieceType::curve) {
        // The turn centre lies one radius to the right for a positive angle and to the left for a
        // negative one. From the origin with heading 0, radius 20 and angle 90, the centre is (20,
        // 0, 0) and the end is (20, 0, 20) with heading 90.
        const float sign = g.angle > 0.0f ? 1.0f : -1.0f;
        out.h = g.h0 + sign * (u / g.radius) / kDeg;
        const Vec3 centre = g.p0 + sign * g.radius * rightOf(g.h0);
        out.p = centre - sign * g.radius * rightOf(out.h);
        out.p.y = g.p0.y;
    } else {
        const float t = g.length > 0.0f ? u / g.length : 0.0f;
        out.h = g.h0;
        out.p = g.p0 + forwardOf(g.h0) * u;
        // The height follows half a cosine wave, so the slope is zero at both ends and a hill
        // joins its neighbours without a kink. A rise of 4 over 40 m is 2 m up at the middle,
        // where the slope is steepest at about 0.157.
        out.p.y = g.p0.y + g.rise * 0.5f * (1.0f - std::cos(kPi * t));
        const float slope = g.length > 0.0f ? g.rise * kPi / (2.0f * g.length) * std::sin(kPi * t) : 0.0f;
        // Pitch is negative uphill: the slope of 0.157 gives about -8.9 degrees.
        out.pitch = -std::atan(slope) / kDeg;
    }
    return out;
}

Pose segmentEnd(const CentreSegment& g) { return evalSegment(g, g.length); }

// Net heading change of one lap as a whole number of turns: 360 for a simple right-hand loop, 0
// for a figure of eight. Rounding drops the small heading error that centreLine tolerates at the
// closing point, so it can't pile up over laps.
float lapTurn(const TrackLayout& t) {
    if (t.segments.empty()) return 0.0f;
    const CentreSegment& last = t.segments.back();
    const float turn = segmentEnd(last).h - t.segments.front().h0;
    return 360.0f * std::round(turn / 360.0f);
}

// Centre-line pose at s with the lap count folded into the heading (unwrapped across laps).
Pose centreAt(const TrackLayout& t, float s) {
    float turns = 0.0f;
    if (t.loop && t.length > 0.0f) {
        // floor also handles distances before the start line: on a 100 m loop s = -5 gives k = -1,
        // s = 95 and one turn less, so the heading joins up smoothly with the one at s = 0.
        const float k = std::floor(s / t.length);
        s -= k * t.length;
        // For a tiny negative s the sum can round to exactly the lap length. That point is the
        // start of the next lap, so s goes to 0 and the turn is added back to cancel the -1 from
        // floor.
        if (s >= t.length) s = 0.0f, turns += 1.0f;  // rounding at the very end of a lap
        turns += k;
    } else {
        s = std::clamp(s, t.sBegin, t.sEnd);
    }
    // Finds the first segment that starts after s and steps back one, so a distance exactly on a
    // joint belongs to the later segment. This needs the segments in ascending s0, which is the
    // order centreLine appends them in.
    auto it = std::upper_bound(t.segments.begin(), t.segments.end(), s,
                               [](float v, const CentreSegment& g) { return v < g.s0; });
    const CentreSegment& g = it == t.segments.begin() ? t.segments.front() : *std::prev(it);
    Pose p = evalSegment(g, s - g.s0);
    p.h += turns * lapTurn(t);
    return p;
}

float wrapS(const TrackLayout& t, float s) {
    if (!t.loop || t.length <= 0.0f) return s;
    // fmod keeps the sign of s, so a negative remainder is moved up by one lap: -5 on a 100 m loop
    // becomes 95.
    s = std::fmod(s, t.length);
    return s < 0.0f ? s + t.length : s;
}

// Height of a ramp wedge over the road at s (0 off the wedge) and its slope angle.
float wedgeAt(const TrackLayout& t, float s, float lateral, float* pitch) {
    // The wedge rises in a straight line from its foot to its lip: 2 m into a ramp 6 m long and
    // 1.5 m high the result is 0.5. The lip itself still counts as on the wedge, and just beyond
    // it the height drops to 0. The pitch is written only when a wedge is hit.
    s = wrapS(t, s);
    for (const RampLayout& r : t.ramps) {
        if (s >= r.s && s <= r.s + r.length && std::fabs(lateral) <= 0.5f * r.width) {
            if (pitch) *pitch = -std::atan(r.height / r.length) / kDeg;
            return r.height * (s - r.s) / r.length;
        }
    }
    return 0.0f;
}

// Shared by nearly everything placed on the road. Pass withRamp for things that stand on the
// driven surface, and leave it off for the road ribbon itself, because the wedge has its own mesh.
TrackPoint pointAt(const TrackLayout& t, float s, float lateral, bool withRamp, float lift = 0.0f) {
    const Pose c = centreAt(t, s);
    TrackPoint out;
    out.position = c.p + rightOf(c.h) * lateral;
    float pitch = c.pitch;
    if (withRamp) {
        float wedgePitch = 0.0f;
        const float h = wedgeAt(t, s, lateral, &wedgePitch);
        // The wedge's pitch replaces the road's instead of adding to it, which is enough because
        // centreLine gives ramp pieces no rise. At the very foot the height is 0 and the road's
        // pitch stays.
        if (h > 0.0f) out.position.y += h, pitch = wedgePitch;
    }
    out.position.y += lift;
    out.heading = wrapDegrees(c.h);
    out.pitch = wrapDegrees(pitch);
    return out;
}

// Appends triangles to one SurfaceMesh. Each triangle brings its own three vertices, so
// neighbouring faces share no normals and edges stay hard. The writer keeps a reference, so the
// mesh must outlive it.
class MeshWriter {
public:
    explicit MeshWriter(SurfaceMesh& m) : m_(m) {}
    // Quad a-b-c-d in order around its edge, facing `normal`; uv of a and of c (b takes (c.u, a.v)).
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3 normal, Vec2 uvA = Vec2(0.0f),
              Vec2 uvC = Vec2(1.0f)) {
        // Both triangles use the diagonal a-c, so the corners must follow the edge of the quad; a
        // crossed order would fold it.
        const Vec2 uvB{uvC.x, uvA.y}, uvD{uvA.x, uvC.y};
        tri(a, b, c, normal, uvA, uvB, uvC);
        tri(a, c, d, normal, uvA, uvC, uvD);
    }
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec2 ua = Vec2(0.0f), Vec2 ub = Vec2(1.0f, 0.0f),
             Vec2 uc = Vec2(1.0f)) {
        const Vec3 n = glm::cross(b - a, c - a);
        // Skips triangles with almost no area, which also keeps the normalize below from dividing
        // by zero.
        if (glm::dot(n, n) < 1e-12f) return;  // degenerate
        // The winding is fitted to the wanted normal, so callers may list corners in either
        // direction as long as the normal points out of the face. The uvs swap with their corners
        // to keep the texture in place.
        if (glm::dot(n, normal) < 0.0f) std::swap(b, c), std::swap(ub, uc);
        const float len = glm::length(normal);
        // A zero normal falls back to the triangle's own, in the order the corners were given.
        normal = len > 0.0f ? normal / len : glm::normalize(n);
        const auto base = static_cast<std::uint32_t>(m_.vertices.size());
        const Vec3 p[3] = {a, b, c};
        const Vec2 t[3] = {ua, ub, uc};
        for (int i = 0; i < 3; ++i) {
            m_.vertices.push_back(p[i]);
            m_.normals.push_back(normal);
            m_.uvs.push_back(t[i]);
        }
        m_.indices.insert(m_.indices.end(), {base, base + 1, base + 2});
    }
    // A box standing on `base` (centre of its bottom face), turned to `heading`, without its bottom.
    void box(const Vec3& base, float heading, float halfWidth, float halfDepth, float height) {
        const Vec3 r = rightOf(heading) * halfWidth, f = forwardOf(heading) * halfDepth, u{0.0f, height, 0.0f};
        const Vec3 c[4] = {base - r - f, base + r - f, base + r + f, base - r + f};
        for (int i = 0; i < 4; ++i) {
            const Vec3& a = c[i];
            const Vec3& b = c[(i + 1) % 4];
            const Vec3 outward = glm::cross(kUp, b - a);  // the corners run clockwise seen from above
            quad(a, b, b + u, a + u, outward);
        }
        quad(c[0] + u, c[1] + u, c[2] + u, c[3] + u, kUp);
    }

private:
    SurfaceMesh& m_;
};

// Holds references to the input, the layout being filled and the error text, so it must not
// outlive any of them. Steps that can fail return false after writing the error.
struct Builder {
    const TrackFile& file;
    TrackLayout& t;
    std::string& error;

    // Accepts indices outside the piece list: below 0 is the run-up and pieces.size() or more is
    // the run-out, so messages can name stretches that have no piece in the file.
    std::string pieceName(int i) const {
        if (i < 0) return "the grid run-up";
        if (i >= static_cast<int>(file.pieces.size())) return "the run-out";
        return "piece " + std::to_string(i) + " (" + typeName(file.pieces[static_cast<size_t>(i)].type) + ")";
    }
    // Returns false so that a step can report and leave in a single return statement.
    bool fail(const std::string& where, const std::string& what) {
        error = file.path + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }
    // Piece index for messages at distance s (run-out reported as pieces.size()).
    int pieceAt(float s) const {
        // After centreLine both added end segments carry piece -1, so the run-out has to be
        // recognised by its distance here. Further down, the last segment starting at or before
        // the wrapped distance wins.
        if (!t.loop && s > t.length) return static_cast<int>(file.pieces.size());
        const float w = wrapS(t, s);
        int piece = -1;
        for (const CentreSegment& g : t.segments)
            if (w >= g.s0) piece = g.piece;
        return piece;
    }

    // Lays the pieces end to end, each starting at the pose where the previous one ended. The
    // heading is passed on unwrapped, which gives the continuous headings that lapTurn and
    // headingRange rely on.
    bool centreLine() {
        Pose at{{file.startX, file.startY, file.startZ}, file.startHeading, 0.0f};
        float s = 0.0f;
        if (!file.loop) {
            CentreSegment up;
            up.length = file.gridLength + kRunUpBehindGate;
            // The run-up lies at negative distances so that the start line stays at s = 0: a grid
            // of 30 m gives a segment from -34 to 0.
            up.s0 = -up.length;
            up.p0 = at.p - forwardOf(at.h) * up.length;
            up.h0 = at.h;
            t.segments.push_back(up);
        }
        for (std::size_t i = 0; i < file.pieces.size(); ++i) {
            const TrackPiece& pc = file.pieces[i];
            CentreSegment g;
            g.piece = static_cast<int>(i);
            // A ramp piece becomes a level straight segment plus a wedge entry, so evalSegment has
            // only two shapes to handle.
            g.type = pc.type == PieceType::curve ? PieceType::curve : PieceType::straight;
            g.s0 = s;
            g.p0 = at.p;
            g.h0 = at.h;
            if (pc.type == PieceType::curve) {
                g.radius = pc.radius;
                g.angle = pc.angle;
                // Arc length along the centre line: radius 30 with an angle of -90 gives about
                // 47.1 m. The sign of the angle affects only the direction of the turn.
                g.length = pc.radius * std::fabs(pc.angle) * kDeg;
            } else {
                g.length = pc.length;
                g.rise = pc.type == PieceType::straight ? pc.rise : 0.0f;
            }
            if (pc.type == PieceType::ramp) {
                // The wedge starts at the beginning of its piece and spans the full road width;
                // what remains of the piece behind the lip is flat road.
                RampLayout r;
                r.piece = g.piece;
                r.s = s;
                r.length = pc.rampLength;
                r.height = pc.height;
                r.width = file.roadWidth;
                t.ramps.push_back(r);
            }
            t.segments.push_back(g);
            at = segmentEnd(g);
            s += g.length;
        }
        t.length = s;
        if (file.loop) {
            t.sBegin = 0.0f;
            t.sEnd = s;
            const Vec3 start{file.startX, file.startY, file.startZ};
            // The gap is measured in plan only, since height has its own, tighter tolerance of 5
            // cm. The end heading is wrapped first because a closed loop normally ends a whole
            // turn away from where it started.
            const float gap = glm::length(Vec2(at.p.x - start.x, at.p.z - start.z));
            const float turn = deltaDegrees(file.startHeading, wrapDegrees(at.h));
            if (gap > 0.5f || std::fabs(at.p.y - start.y) > 0.05f || std::fabs(turn) > 0.5f)
                return fail("", "the loop does not close: the last piece ends " + num(gap) + " m from the start line, " +
                                    num(at.p.y - start.y) + " m above it, heading " + num(turn) + " degrees off");
            const TrackPiece& last = file.pieces.back();
            // sections cuts the grid off the end of this piece and makes route sections of the
            // rest, so that rest must still be long enough for one section.
            const float need = file.gridLength + TrackMetrics::kMinSection;
            if (last.type != PieceType::straight || last.rise != 0.0f || last.length < need)
                return fail(pieceName(static_cast<int>(file.pieces.size()) - 1),
                            "the last piece of a loop holds the grid: it must be a level straight of at least " +
                                num(need) + " m");
        } else {
            // The run-out continues level and straight from the last piece, and sEnd then lies
            // behind it while t.length still marks the end of the pieces.
            CentreSegment out;
            out.piece = static_cast<int>(file.pieces.size());
            out.s0 = s;
            out.length = file.runOut;
            out.p0 = at.p;
            out.h0 = at.h;
            t.segments.push_back(out);
            t.sBegin = t.segments.front().s0;
            t.sEnd = s + file.runOut;
        }
        for (CentreSegment& g : t.segments)
            if (g.piece >= static_cast<int>(file.pieces.size())) g.piece = -1;
        return true;
    }

    // The allowed headings are those met on the centre line up to the waypoint behind the exit,
    // widened by the margin. Whole turns are removed using the middle of the range: headings 400
    // to 490 with a margin of 20 have their middle at 445, so 360 is taken off and the corridor is
    // 20 to 150.
    void corridor(SectionLayout& sec) const {
        auto [lo, hi] = headingRange(t, sec.entry, sec.exit + TrackMetrics::kWaypointLead);
        const float band = std::floor(0.5f * (lo + hi) / 360.0f) * 360.0f;
        const float m = sec.params.margin;
        sec.angleMin = std::clamp(lo - m - band, 0.0f, kCorridorTop);
        sec.angleMax = std::clamp(hi + m - band, 0.0f, kCorridorTop);
    }

    // A trigger across the road at s reaches kGateHeight up, or to half a metre under a deck
    // over any part of it.
    float triggerHeight(float s) const {
        // Takes the lowest headroom of nine points from the left edge to the right one, because a
        // deck may cross at an angle and cover only part of the gate. The extra 0.01 in the loop
        // keeps rounding from dropping the right edge. It reads t.bridges, so noOverlap must have
        // run.
        float room = kOpenSky;
        const float half = 0.5f * t.roadWidth;
        for (float lateral = -half; lateral <= half + 0.01f; lateral += 0.25f * half)
            room = std::min(room, headroomAt(t, pointAt(t, s, lateral, true).position));
        return std::min(TrackMetrics::kGateHeight, room - 0.5f);
    }

    void fillSection(SectionLayout& sec, float turnSign) const {
        const float half = 0.5f * t.roadWidth;
        sec.gate = pointAt(t, sec.entry, 0.0f, true);
        sec.gateHeight = triggerHeight(sec.entry);
        corridor(sec);
        const int n = sec.params.lanes;
        sec.lanes.clear();
        for (int i = 0; i < n; ++i) {
            // Spreads the lanes evenly from -1 to 1: three lanes give -1, 0 and 1, which on a 12 m
            // road with a laneSpread of 0.5 lie at -3, 0 and 3 m. A single lane goes to the centre
            // and avoids dividing by n - 1 = 0.
            const float f = n == 1 ? 0.0f : -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
            // Straights: left to right. Curves: inner lane first (a right turn's inside is on the right).
            const float lateral = sec.curve ? -turnSign * f : f;
            // Waypoints lie beyond the section's exit. For the grid of a loop that is past the
            // lap's end, where centreAt wraps the distance round to the first piece.
            sec.lanes.push_back(pointAt(t, sec.exit + TrackMetrics::kWaypointLead, lateral * sec.params.laneSpread * half,
                                        true, TrackMetrics::kRespawnLift));
        }
        const float across[3] = {-0.5f * half, 0.0f, 0.5f * half};
        for (int i = 0; i < 3; ++i)
            sec.respawns[static_cast<size_t>(i)] =
                pointAt(t, sec.entry + TrackMetrics::kRespawnAfterGate, across[i], true, TrackMetrics::kRespawnLift);
    }

    bool sections() {
        // Section 0 is the grid. On a loop it is the tail of the last piece, from length - g to
        // length; on an open track it is the stretch from -g to 0 and belongs to no piece.
        const float g = file.gridLength;
        SectionLayout grid;
        grid.index = 0;
        grid.piece = file.loop ? static_cast<int>(file.pieces.size()) - 1 : -1;
        grid.entry = file.loop ? t.length - g : -g;
        grid.exit = file.loop ? t.length : 0.0f;
        grid.straight = true;
        grid.params = file.gridSection;
        t.sections.push_back(grid);

        for (std::size_t i = 0; i < file.pieces.size(); ++i) {
            const TrackPiece& pc = file.pieces[i];
            // An open track has the run-up as its first segment, so there piece i is segment i +
            // 1.
            const CentreSegment& seg = t.segments[file.loop ? i : i + 1];
            const float a = seg.s0;
            // The last piece of a loop ends where the grid section begins, so that stretch isn't
            // handed out twice.
            const float b = (file.loop && i + 1 == file.pieces.size()) ? t.length - g : seg.s0 + seg.length;
            const float len = b - a;
            const int pi = static_cast<int>(i);
            if (len < TrackMetrics::kMinSection)
                return fail(pieceName(pi), "too short for a route section (" + num(len) + " m, at least " +
                                               num(TrackMetrics::kMinSection) + ")");
            // Rounds up, so a section is not longer than asked for: 100 degrees at 45 per section
            // gives 3. The small subtraction keeps rounding noise from adding a section when the
            // division comes out even, such as 90 by 30.
            int count = pc.type == PieceType::curve
                            ? static_cast<int>(std::ceil(std::fabs(pc.angle) / pc.section.sectionAngle - 1e-4f))
                            : static_cast<int>(std::ceil(len / pc.section.sectionLength - 1e-4f));
            // The loop below then lowers the count until each section reaches the minimum length.
            // It can go down to 1 because the piece as a whole has passed the length check above.
            count = std::max(count, 1);
            while (count > 1 && len / static_cast<float>(count) < TrackMetrics::kMinSection) --count;
            for (int k = 0; k < count; ++k) {
                SectionLayout sec;
                sec.index = static_cast<int>(t.sections.size());
                sec.piece = pi;
                sec.entry = a + len * static_cast<float>(k) / static_cast<float>(count);
                // The same formula gives this exit and the entry of section k + 1, so neighbouring
                // sections meet without a gap.
                sec.exit = a + len * static_cast<float>(k + 1) / static_cast<float>(count);
                sec.curve = pc.type == PieceType::curve;
                sec.straight = !sec.curve;
                sec.params = pc.section;
                t.sections.push_back(sec);
            }
        }
        for (SectionLayout& sec : t.sections) {
            // The test for a curve comes first because the grid section may have piece -1, which
            // must not be used as an index.
            const float sign = sec.curve && file.pieces[static_cast<size_t>(sec.piece)].angle < 0.0f ? -1.0f : 1.0f;
            fillSection(sec, sign);
            if (sec.angleMax - sec.angleMin >= 340.0f)
                return fail(pieceName(sec.piece), "section " + std::to_string(sec.index) +
                                                      " turns too far for a heading corridor; lower sectionAngle or margin");
        }
        // A car keeps its lane index into an `idem` section: the section before must not hand out more.
        for (std::size_t k = 1; k < t.sections.size(); ++k) {
            const SectionLayout& sec = t.sections[k];
            const SectionLayout& before = t.sections[k - 1];
            // Coming from four lanes a car may hold index 3, which an idem section with three
            // lanes could not serve.
            if (sec.params.idem && sec.params.lanes < before.params.lanes)
                return fail(pieceName(sec.piece), "idem section " + std::to_string(sec.index) + " has " +
                                                      std::to_string(sec.params.lanes) + " lanes but cars bring up to " +
                                                      std::to_string(before.params.lanes) + " from section " +
                                                      std::to_string(before.index));
        }
        return true;
    }

    void gridAndFinish() {
        const float quarter = 0.25f * t.roadWidth;
        for (int i = 0; i < 8; ++i) {
            // Two rows of four: integer division picks the row and the remainder the place in it.
            // On a 12 m road the places lie at -4.5, -1.5, 1.5 and 4.5 m. The distances are
            // negative, which on a loop wraps onto the last piece, the reason it must be level and
            // straight.
            const float s = -(TrackMetrics::kGridFrontRow + TrackMetrics::kGridRowGap * static_cast<float>(i / 4));
            const float lateral = (static_cast<float>(i % 4) - 1.5f) * quarter;
            t.grid[static_cast<size_t>(i)] = pointAt(t, s, lateral, true, TrackMetrics::kRespawnLift);
        }
        for (int j = 0; j < 4; ++j)
            t.firstWaypoints[static_cast<size_t>(j)] = pointAt(
                t, TrackMetrics::kWaypointLead, (static_cast<float>(j) - 1.5f) * quarter, true, TrackMetrics::kRespawnLift);
        // The section count includes the grid. With 20 sections, three laps of a loop give 61
        // positions, while an open track gives 19.
        const int n = static_cast<int>(t.sections.size());
        if (t.loop) {
            t.finishS = TrackMetrics::kFinishAfterStart;
            t.positions = t.laps * n + 1;
        } else {
            t.finishS = t.length;
            t.positions = n - 1;
        }
        t.finish = pointAt(t, t.finishS, 0.0f, true);
        t.finishHeight = triggerHeight(t.finishS);
    }

    // No stretch of road may come closer to another than the two roads and their walls need,
    // unless one passes over the other on a bridge: every pair of their points that close in plan
    // must then lie kBridgeClearance apart in height. Centre-line points every 2 m go into a grid
    // of cells `need` wide, so each point is only compared with the points of its own and the
    // eight cells around it.
    bool noOverlap() {
        const float need = t.roadWidth + 2.0f * t.wallThickness + TrackMetrics::kClearance;
        // Points nearer than this along the road are not compared, because a road is naturally
        // close to itself there and would be reported as an overlap.
        const float neighbours = 2.0f * need;
        const double step = 2.0;
        struct Point {
            float s;
            Vec3 p;  // on the road surface (a ramp's wedge included)
        };
        std::vector<Point> pts;
        const auto count = static_cast<std::size_t>(std::ceil((static_cast<double>(t.sEnd) - t.sBegin) / step));
        pts.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            // Each distance is computed from k in double precision instead of being summed up, so
            // the 2 m spacing doesn't drift on long tracks.
            const auto s = static_cast<float>(t.sBegin + static_cast<double>(k) * step);
            if (s >= t.sEnd) break;
            pts.push_back({s, pointAt(t, s, 0.0f, true).position});
        }
        auto cellOf = [&](const Vec3& p) {
            // floor, not a plain cast: a cast rounds towards zero and would merge the cells on
            // both sides of the axis into one of double width.
            return std::pair<std::int64_t, std::int64_t>{static_cast<std::int64_t>(std::floor(p.x / need)),
                                                         static_cast<std::int64_t>(std::floor(p.z / need))};
        };
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells;
        for (std::size_t i = 0; i < pts.size(); ++i) cells[cellOf(pts[i].p)].push_back(i);
        struct Over {
            std::size_t upper, lower;
            float gap;
        };
        std::vector<Over> over;
        // The first point (in road order) that meets an earlier one too low, as a pairwise walk finds it.
        std::size_t bestI = pts.size(), bestJ = pts.size();
        // Ends after the first i with a conflict, but finishes that i first, so the smallest
        // matching j is found whatever order the cells are visited in.
        for (std::size_t i = 0; i < pts.size() && i < bestI; ++i) {
            const auto [cx, cz] = cellOf(pts[i].p);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto cell = cells.find({cx + dx, cz + dz});
                    if (cell == cells.end()) continue;
                    for (const std::size_t j : cell->second) {
                        // Looks at a pair only from its earlier point, and once a conflict is
                        // known only at still smaller j.
                        if (j <= i || j >= bestJ) continue;
                        float along = pts[j].s - pts[i].s;
                        // On a loop the shorter way round counts: at 10 and 390 on a 400 m lap two
                        // points are 20 m apart, not 380.
                        if (t.loop) along = std::min(along, t.length - along);
                        if (along < neighbours) continue;
                        const Vec3 d = pts[j].p - pts[i].p;
                        if (d.x * d.x + d.z * d.z >= need * need) continue;
                        // Far enough apart in height this is a legal crossing. The pair is stored
                        // with the higher point as upper and a positive gap, whichever of the two
                        // comes first along the road.
                        if (std::fabs(d.y) >= TrackMetrics::kBridgeClearance)
                            over.push_back(d.y > 0.0f ? Over{j, i, d.y} : Over{i, j, -d.y});
                        else
                            bestI = i, bestJ = j;
                    }
                }
        }
        if (bestJ != pts.size()) {
            const Vec3 d = pts[bestJ].p - pts[bestI].p;
            // The message names the closest approach of the two stretches near that point.
            float closest = need;
            // Searches as many points to each side of the conflict as cover the neighbour
            // distance, because the first conflict found is usually not the closest spot.
            const auto reach = static_cast<std::ptrdiff_t>(std::ceil(neighbours / step));
            auto near = [&](std::size_t at, std::ptrdiff_t k) {
                const auto n = static_cast<std::ptrdiff_t>(pts.size());
                const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(at) + k;
                // Wraps the index on a loop and stops at the ends of an open track. The second %
                // is needed because the first gives a negative result for a negative i.
                return static_cast<std::size_t>(t.loop ? (i % n + n) % n : std::clamp<std::ptrdiff_t>(i, 0, n - 1));
            };
            for (std::ptrdiff_t a = -reach; a <= reach; ++a)
                for (std::ptrdiff_t b = -reach; b <= reach; ++b) {
                    const Vec3 e = pts[near(bestJ, b)].p - pts[near(bestI, a)].p;
                    closest = std::min(closest, std::sqrt(e.x * e.x + e.z * e.z));
                }
            const std::string here = pieceName(pieceAt(pts[bestJ].s)), there = pieceName(pieceAt(pts[bestI].s));
            const std::string bridge = "a road may only cross another on a bridge at least " +
                                       num(TrackMetrics::kBridgeClearance) + " m above it";
            if (std::fabs(d.y) < TrackMetrics::kSameLevel)
                return fail(here, "runs into " + there + " at the same level (centre lines " + num(closest) +
                                      " m apart, at least " + num(need) + " needed): " + bridge);
            // d runs from the earlier point to the later one and the message is about the later,
            // so a positive height means it passes over.
            return fail(here, "passes " + num(std::fabs(d.y)) + " m " + (d.y > 0.0f ? "over " : "under ") + there +
                                  ": too low for a bridge, " + bridge + " (surface to surface)");
        }
        return bridgeSpans(over, pts);
    }

    // The decks: the runs of upper points found over another road, carried kDeckBeyond further.
    template <class Over, class Point>
    bool bridgeSpans(std::vector<Over>& over, const std::vector<Point>& pts) {
        // Without crossings t.bridges stays empty, and no ramp can lie under a deck.
        if (over.empty()) return true;
        // Sorting brings the points of one deck together. The same upper point may appear several
        // times, once for each lower point near it. Upper indices 40, 41, 42 and 90 make two
        // decks, 40 to 42 and 90 alone.
        std::sort(over.begin(), over.end(), [&](const Over& a, const Over& b) { return a.upper < b.upper; });
        std::vector<BridgeSpan> spans;
        std::size_t runFirst = over.front().upper, last = runFirst;
        BridgeSpan span;
        // Stores the finished run and clears the span, so whoever starts the next run must set its
        // clearance to kOpenSky again for the minimum below to work.
        auto close = [&](std::size_t first, std::size_t end) {
            span.s0 = pts[first].s - TrackMetrics::kDeckBeyond;
            span.s1 = pts[end].s + TrackMetrics::kDeckBeyond;
            span.piece = pieceAt(0.5f * (pts[first].s + pts[end].s));
            spans.push_back(span);
            span = BridgeSpan{};
        };
        span.clearance = kOpenSky;
        for (const Over& o : over) {
            if (o.upper > last + 1) close(runFirst, last), span.clearance = kOpenSky, runFirst = o.upper;
            last = o.upper;
            // Keeps the smallest gap of the run together with the road piece it was measured to.
            if (o.gap < span.clearance) span.clearance = o.gap, span.under = pieceAt(pts[o.lower].s);
        }
        close(runFirst, last);
        // A loop's deck over the start line is one span, not two.
        if (t.loop && spans.size() > 1 && spans.front().s0 <= pts.front().s - TrackMetrics::kDeckBeyond + 0.01f &&
            spans.back().s1 >= pts.back().s + TrackMetrics::kDeckBeyond - 0.01f) {
            // The merged span runs past the lap's end: on a 400 m loop, decks ending at 16 and
            // starting at 380 become 380 to 416. deckAt allows for such distances.
            BridgeSpan& b = spans.back();
            b.s1 = spans.front().s1 + t.length;
            if (spans.front().clearance < b.clearance) b.clearance = spans.front().clearance, b.under = spans.front().under;
            spans.erase(spans.begin());
        }
        for (BridgeSpan& b : spans) {
            b.lo = b.hi = Vec2(centreAt(t, b.s0).p.x, centreAt(t, b.s0).p.z);
            // The box holds centre-line points only; headroomAt adds the road's half width.
            // Samples are limited to s1, and the extra quarter metre in the condition brings the
            // last one within 0.25 m of the end.
            for (float s = b.s0; s <= b.s1 + 0.25f; s += 0.5f) {
                const Vec3 c = centreAt(t, std::min(s, b.s1)).p;
                b.lo = glm::min(b.lo, Vec2(c.x, c.z));
                b.hi = glm::max(b.hi, Vec2(c.x, c.z));
            }
        }
        // Must be stored before the ramp check, since headroomAt and the message both read
        // t.bridges.
        t.bridges = std::move(spans);
        // A wedge under a deck would throw a car into it.
        for (const RampLayout& r : t.ramps)
            for (float s = r.s; s <= r.s + r.length + 8.0f * r.height; s += 1.0f) {
                // Checked from the foot to eight ramp heights behind the lip: a ramp 6 m long and
                // 1.5 m high is tested over 18 m. The height is taken from the road, not the
                // wedge, since the question is only whether a deck is above.
                int deck = -1;
                if (headroomAt(t, pointAt(t, s, 0.0f, false).position, &deck) < kOpenSky)
                    return fail(pieceName(r.piece), "its ramp lies under the bridge of " +
                                                        pieceName(t.bridges[static_cast<std::size_t>(deck)].piece) +
                                                        ": a car jumping off it would hit the deck");
            }
        return true;
    }

    // Distances at which the road mesh is cut, sorted. Each segment adds its start and the steps
    // inside it, and its end comes from the next segment or from sEnd.
    std::vector<float> ribbonStations() const {
        std::vector<float> st;
        for (const CentreSegment& g : t.segments) {
            int steps = 1;
            // Curves get a step for each 2 m or each 3 degrees, whichever gives more: 90 degrees
            // at radius 10 is 15.7 m long but needs 30 steps. Slopes are cut at about 2 m and
            // level straights at about 5 m.
            if (g.type == PieceType::curve)
                steps = static_cast<int>(std::ceil(std::max(g.length / 2.0f, std::fabs(g.angle) / 3.0f)));
            else
                steps = static_cast<int>(std::ceil(g.length / (g.rise != 0.0f ? 2.0f : 5.0f)));
            steps = std::max(steps, 1);
            for (int k = 0; k < steps; ++k) st.push_back(g.s0 + g.length * static_cast<float>(k) / static_cast<float>(steps));
        }
        st.push_back(t.sEnd);
        // A deck begins and ends at a station, so its abutments stand square across the road.
        for (const BridgeSpan& b : t.bridges)
            for (float e : {b.s0, b.s1}) {
                const float w = t.loop ? wrapS(t, e) : e;
                if (w > t.sBegin && w < t.sEnd) st.push_back(w);
            }
        std::sort(st.begin(), st.end());
        // Drops stations less than 5 cm behind the one kept before them, such as a deck end next
        // to a regular step, which would give sliver triangles. It compares neighbours, so the
        // list has to be sorted first.
        st.erase(std::unique(st.begin(), st.end(), [](float a, float b) { return b - a < 0.05f; }), st.end());
        return st;
    }

    // The bridge whose deck holds distance s, or -1.
    int deckAt(float s) const {
        for (std::size_t b = 0; b < t.bridges.size(); ++b) {
            const BridgeSpan& span = t.bridges[b];
            for (float k : {0.0f, -1.0f, 1.0f}) {
                // A loop's span may reach below 0 or past the lap's end, so s is also tried one
                // lap earlier and later: with a span of 380 to 416 on a 400 m loop, s = 10 matches
                // as 410.
                if (k != 0.0f && !t.loop) continue;
                const float w = s + k * t.length;
                if (w >= span.s0 && w <= span.s1) return static_cast<int>(b);
            }
        }
        return -1;
    }

    // Piers under each deck along both edges, every kPierSpacing, where no other road runs below.
    void piers(MeshWriter& walls) const {
        const float edge = 0.5f * t.roadWidth + 0.5f * t.wallThickness;
        const float keepOff = 0.5f * t.roadWidth + t.wallThickness + TrackMetrics::kPierSize + 1.0f;
        // The same distance as in noOverlap: the road on the deck itself must not count as a road
        // in the way of its own piers.
        const float neighbours = 2.0f * (t.roadWidth + 2.0f * t.wallThickness + TrackMetrics::kClearance);
        for (const BridgeSpan& b : t.bridges) {
            const int n = std::max(1, static_cast<int>(std::floor((b.s1 - b.s0) / TrackMetrics::kPierSpacing)));
            for (int k = 0; k <= n; ++k) {
                const float s = b.s0 + (b.s1 - b.s0) * static_cast<float>(k) / static_cast<float>(n);
                for (float side : {-1.0f, 1.0f}) {
                    const TrackPoint at = pointAt(t, s, side * edge, false);
                    bool clear = true;
                    // Walks the whole centre line in 1 m steps and stops at the first point too
                    // close to the pier. Only the plan distance counts, so a road at any height
                    // blocks it.
                    for (float o = t.sBegin; o < t.sEnd && clear; o += 1.0f) {
                        float along = std::fabs(o - wrapS(t, s));
                        if (t.loop) along = std::min(along, t.length - along);
                        if (along < neighbours) continue;
                        const Vec3 c = centreAt(t, o).p;
                        const float dx = c.x - at.position.x, dz = c.z - at.position.z;
                        clear = dx * dx + dz * dz >= keepOff * keepOff;
                    }
                    if (!clear) continue;
                    const Vec3 foot{at.position.x, t.bottomY, at.position.z};
                    // Reaches from the ground to the underside of the deck, so meshes has to set
                    // bottomY before it calls piers.
                    const float top = at.position.y - TrackMetrics::kDeckThickness - t.bottomY;
                    walls.box(foot, at.heading, 0.5f * TrackMetrics::kPierSize, 0.5f * TrackMetrics::kPierSize, top);
                }
            }
        }
    }

    float wallTop(float s) const {
        // Walls are raised along the entire ramp piece, not just beside the wedge: a 1 m wall next
        // to a 1.5 m ramp becomes 4 m. The range check covers the run-up (-1) and the run-out
        // (pieces.size()).
        const int p = pieceAt(s);
        float extra = 0.0f;
        if (p >= 0 && p < static_cast<int>(file.pieces.size()) && file.pieces[static_cast<size_t>(p)].type == PieceType::ramp)
            extra = 2.0f * file.pieces[static_cast<size_t>(p)].height;
        return t.wallHeight + extra;
    }

    // Builds the road strip by strip between neighbouring stations, with walls, decks and
    // abutments, then the piers, the end walls and the ramps. The bounds come last because they
    // are taken from the finished vertices.
    void meshes() {
        const std::vector<float> st = ribbonStations();
        float lowest = centreAt(t, st.front()).p.y;
        for (float s : st) lowest = std::min(lowest, centreAt(t, s).p.y);
        t.bottomY = lowest - file.bottomDepth;
        const float half = 0.5f * t.roadWidth;
        const float outer = half + t.wallThickness;
        MeshWriter road(t.road), walls(t.walls), ramp(t.rampMesh);
        std::vector<bool> deck(st.size() - 1);
        // One flag per strip, tested at its middle. As decks begin and end at stations, a strip is
        // either deck or embankment, and the middle avoids doubt about which side a shared station
        // belongs to.
        for (std::size_t i = 0; i + 1 < st.size(); ++i) deck[i] = deckAt(0.5f * (st[i] + st[i + 1])) >= 0;
        const Vec3 down{0.0f, -TrackMetrics::kDeckThickness, 0.0f};
        for (std::size_t i = 0; i + 1 < st.size(); ++i) {
            const float s0 = st[i], s1 = st[i + 1];
            const TrackPoint l0 = pointAt(t, s0, -half, false), r0 = pointAt(t, s0, half, false);
            const TrackPoint l1 = pointAt(t, s1, -half, false), r1 = pointAt(t, s1, half, false);
            // The texture repeats once per road width of distance, so it keeps its proportions,
            // and v runs on from strip to strip without a seam.
            const float v0 = s0 / t.roadWidth, v1 = s1 / t.roadWidth;
            // l0 -> l1 -> r1 -> r0: u 0 on the left edge, 1 on the right; v along.
            road.quad(l0.position, r0.position, r1.position, l1.position, kUp, Vec2(0.0f, v0), Vec2(1.0f, v1));
            const float railing = deck[i] ? TrackMetrics::kRailingHeight : 0.0f;
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 in0 = pointAt(t, s0, side * half, false).position;
                const Vec3 in1 = pointAt(t, s1, side * half, false).position;
                const Vec3 out0 = pointAt(t, s0, side * outer, false).position;
                const Vec3 out1 = pointAt(t, s1, side * outer, false).position;
                // The two ends are looked up separately. A station at the start of a ramp piece
                // already counts as ramp, so the wall climbs over the strip before it and comes
                // down over the ramp's last strip.
                const Vec3 u0{0.0f, std::max(railing, wallTop(s0)), 0.0f}, u1{0.0f, std::max(railing, wallTop(s1)), 0.0f};
                // Points from the wall to the road, taken at the middle of the strip. It is the
                // visible side of the inner face, and reversed that of the outer one.
                const Vec3 toward = -side * rightOf(centreAt(t, 0.5f * (s0 + s1)).h);
                walls.quad(in0, in0 + u0, in1 + u1, in1, toward, Vec2(0.0f, v0), Vec2(1.0f, v1));
                walls.quad(in0 + u0, out0 + u0, out1 + u1, in1 + u1, kUp, Vec2(0.0f, v0), Vec2(1.0f, v1));
                // The outer face reaches down to the ground, so the road stands on an embankment;
                // on a deck only to the deck's underside, so the road below runs under it.
                const Vec3 b0 = deck[i] ? out0 + down : Vec3{out0.x, t.bottomY, out0.z};
                const Vec3 b1 = deck[i] ? out1 + down : Vec3{out1.x, t.bottomY, out1.z};
                walls.quad(b0, out0 + u0, out1 + u1, b1, -toward, Vec2(0.0f, v0), Vec2(1.0f, v1));
            }
            if (deck[i]) {
                const Vec3 a = pointAt(t, s0, -outer, false).position + down, b = pointAt(t, s0, outer, false).position + down;
                const Vec3 c = pointAt(t, s1, outer, false).position + down, d = pointAt(t, s1, -outer, false).position + down;
                walls.quad(a, b, c, d, -kUp, Vec2(0.0f, v0), Vec2(1.0f, v1));
            }
            // Where a deck meets the embankment, the embankment's end closes it (the abutment).
            const bool before = i > 0 ? deck[i - 1] : (t.loop ? deck.back() : deck[i]);
            if (deck[i] != before) {
                const TrackPoint c = pointAt(t, s0, 0.0f, false);
                const Vec3 l = pointAt(t, s0, -outer, false).position, r = pointAt(t, s0, outer, false).position;
                // The embankment's end looks into the opening under the deck: forward where a deck
                // begins, backward where it ends.
                const Vec3 facing = forwardOf(c.heading) * (deck[i] ? 1.0f : -1.0f);
                walls.quad(Vec3{l.x, t.bottomY, l.z}, Vec3{r.x, t.bottomY, r.z}, r + down, l + down, facing);
            }
        }
        piers(walls);
        if (!t.loop) {
            // An open track is closed by a wall across the road at both ends; a loop has no ends
            // to close.
            for (float s : {t.sBegin, t.sEnd}) {
                const TrackPoint c = pointAt(t, s, 0.0f, false);
                walls.box(c.position, c.heading, outer, 0.5f * t.wallThickness, t.wallHeight);
            }
        }
        for (RampLayout& r : t.ramps) {
            r.foot = pointAt(t, r.s, 0.0f, false);
            // Both ends are taken on the bare road and the height is added through up, since
            // asking for the wedge as well would count it twice. The straight slope between them
            // matches the heights wedgeAt returns.
            const TrackPoint lip = pointAt(t, r.s + r.length, 0.0f, false);
            const Vec3 rf = rightOf(r.foot.heading) * (0.5f * r.width);
            const Vec3 rl = rightOf(lip.heading) * (0.5f * r.width);
            const Vec3 up{0.0f, r.height, 0.0f};
            const Vec3 fl = r.foot.position - rf, fr = r.foot.position + rf;
            const Vec3 bl = lip.position - rl, br = lip.position + rl;
            const Vec3 slopeNormal = glm::cross(bl + up - fl, fr - fl);
            ramp.quad(fl, bl + up, br + up, fr, slopeNormal);
            // The upright face under the lip, seen by a car that comes from the front.
            ramp.quad(bl, br, br + up, bl + up, forwardOf(lip.heading));
            ramp.tri(fl, bl, bl + up, -rl);
            ramp.tri(fr, br, br + up, rl);
        }
        bool first = true;
        for (const SurfaceMesh* m : {&t.road, &t.walls, &t.rampMesh})
            for (const Vec3& v : m->vertices) {
                // The first vertex sets both corners, so the box doesn't depend on the values the
                // bounds had before.
                t.boundsMin = first ? v : glm::min(t.boundsMin, v);
                t.boundsMax = first ? v : glm::max(t.boundsMax, v);
                first = false;
            }
    }
};

}  // namespace

Quat TrackPoint::rotation() const { return eulerToQuat({pitch, heading, 0.0f}); }

// Samples once per metre and then exactly at s1, which the loop leaves out. Because centreAt
// doesn't wrap headings, a stretch crossing north gives 350 to 370 and not nearly the full circle.
std::pair<float, float> headingRange(const TrackLayout& layout, float s0, float s1) {
    float lo = centreAt(layout, s0).h, hi = lo;
    for (float s = s0; s < s1; s += 1.0f) {
        const float h = centreAt(layout, s).h;
        lo = std::min(lo, h), hi = std::max(hi, h);
    }
    const float h = centreAt(layout, s1).h;
    return {std::min(lo, h), std::max(hi, h)};
}

TrackPoint poseAt(const TrackLayout& layout, float s, float lateral) { return pointAt(layout, s, lateral, true); }

// Free height from p to the lowest deck underside above it, or kOpenSky if there is none. When
// deck is given it receives the index of that bridge, or -1.
float headroomAt(const TrackLayout& t, const Vec3& p, int* deck) {
    const float reach = 0.5f * t.roadWidth + t.wallThickness;
    float room = kOpenSky;
    if (deck) *deck = -1;
    for (std::size_t b = 0; b < t.bridges.size(); ++b) {
        const BridgeSpan& span = t.bridges[b];
        // A cheap test against the span's plan box before its centre line is walked. The box
        // stores z in its y component.
        if (p.x < span.lo.x - reach || p.x > span.hi.x + reach || p.z < span.lo.y - reach || p.z > span.hi.y + reach)
            continue;
        for (float s = span.s0; s <= span.s1; s += 0.5f) {
            const Vec3 c = centreAt(t, s).p;
            const float dx = c.x - p.x, dz = c.z - p.z;
            // Decks not at least kSameLevel higher than p are skipped, so a point standing on a
            // bridge doesn't find its own deck as a roof.
            if (c.y < p.y + TrackMetrics::kSameLevel || dx * dx + dz * dz > reach * reach) continue;
            const float under = c.y - TrackMetrics::kDeckThickness - p.y;
            if (under < room) {
                room = under;
                if (deck) *deck = static_cast<int>(b);
            }
        }
    }
    return room;
}

float distanceAlong(const TrackLayout& t, const Vec3& p, float s0, float s1) {
    // Height weighs four times a metre across: the two roads of a bridge lie kBridgeClearance
    // apart, more than a road's half width, so a car is nearer its own road by this measure.
    float best = s0, cost = kOpenSky;
    // Returns the best of the half-metre samples, so the result is that coarse, and the first one
    // wins a tie. With the weight, a car 5 m off its own centre line costs 25, while a road 5 m
    // straight below it costs 100. An empty range returns s0.
    for (float s = s0; s <= s1; s += 0.5f) {
        const Vec3 c = pointAt(t, s, 0.0f, false).position;
        const Vec3 d = p - c;
        const float k = d.x * d.x + d.z * d.z + 4.0f * d.y * d.y;
        if (k < cost) cost = k, best = s;
    }
    return best;
}

// Works on a local layout and moves it to out at the very end, so a failed call leaves the
// caller's previous layout as it was and explains itself in error.
bool layoutTrack(const TrackFile& track, TrackLayout& out, std::string& error) {
    error.clear();
    TrackLayout t;
    t.path = track.path;
    t.name = track.name;
    t.timer = track.timer;
    t.loop = track.loop;
    t.laps = track.loop ? track.laps : 1;
    t.roadWidth = track.roadWidth;
    t.wallHeight = track.wallHeight;
    t.wallThickness = track.wallThickness;
    t.sky = track.sky;
    t.theme = track.theme;
    // Has to come before the builder, because centreLine takes the last piece of a loop without
    // checking that there is one.
    if (track.pieces.empty()) {
        error = track.path + ": pieces is missing or empty";
        return false;
    }
    Builder b{track, t, error};
    // The bridges first: the gates under a deck are cut to its height.
    if (!b.centreLine() || !b.noOverlap() || !b.sections()) return false;
    b.gridAndFinish();
    b.meshes();
    // Items are placed last, when the centre line, the bridges, the sections and the meshes are
    // complete.
    if (!layoutItems(track.items, t, error)) return false;
    out = std::move(t);
    return true;
}

}  // namespace dh
