/*
 * Builds a car's meshes and the positions of its parts from the few measurements in its look.
 * Every solid, from body to stun stars, ends in addTriangle(), which takes a point inside the
 * solid and turns each face away from it, so the shape builders need not care about winding.
 * buildCarMeshes() gathers triangles into one local mesh per part and passes it to finish(), after
 * which the mesh is constant. carLayout() works from the same look, so wheel positions and the
 * collider box follow any change to the measurements.
 */
#include "content/cars/car_mesh.h"

#include <cmath>
#include <memory>

namespace dh {
namespace {

constexpr float kPi = 3.14159265358979f;

// One flat triangle whose winding faces away from `inside`.
void addTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& inside) {
    // The cross product's length is twice the triangle's area, so the test below drops triangles
    // with practically no area before the division by len.
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate: a corner pair coincides
    n /= len;
    // A normal pointing towards the inside point means the winding is reversed. Swapping two
    // corners and negating the normal together keeps the two in agreement.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Each triangle gets its own three vertices, because a shared vertex could carry only one
    // normal and the edges would no longer look flat. The texture coordinates are a plain
    // projection in metres.
    for (const Vec3& p : {a, b, c}) m.vertices.push_back(Vertex{p, n, Vec2(p.x + p.z, p.y)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The corners must run around the rim, in either direction, because the quad is split along the
// diagonal from a to c. If the four are not in one plane, each half gets its own normal.
void addQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inside) {
    addTriangle(m, a, b, c, inside);
    addTriangle(m, a, c, d, inside);
}

// A solid of revolution's cheap cousin: an n-sided prism along x, centred at `center`.
void addPrismX(Mesh& m, const Vec3& center, float radius, float width, int sides) {
    const float hw = width / 2.0f;
    for (int i = 0; i < sides; ++i) {
        // Angle 0 points straight up, so an eight-sided wheel also has a corner straight down,
        // exactly one radius below the centre. A wheel centred at height wheelRadius therefore
        // touches the ground at rest.
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vec3 r0(0.0f, radius * std::cos(a0), radius * std::sin(a0));
        const Vec3 r1(0.0f, radius * std::cos(a1), radius * std::sin(a1));
        const Vec3 l(-hw, 0.0f, 0.0f), r(hw, 0.0f, 0.0f);
        addQuad(m, center + l + r0, center + r + r0, center + r + r1, center + l + r1, center);
        // The centre of the opposite cap serves as the inside point, which makes each cap face
        // outward along the axle.
        addTriangle(m, center + l, center + l + r0, center + l + r1, center + r);  // faces -x
        addTriangle(m, center + r, center + r + r0, center + r + r1, center + l);  // faces +x
    }
}

// An octahedron stretched by `size`, for stars and burst spikes.
void addOctahedron(Mesh& m, const Vec3& c, const Vec3& size) {
    // The size is measured from centre to tip, so the full extent is twice that. Taking one tip
    // from each axis gives the eight faces.
    const Vec3 px = c + Vec3(size.x, 0, 0), nx = c - Vec3(size.x, 0, 0);
    const Vec3 py = c + Vec3(0, size.y, 0), ny = c - Vec3(0, size.y, 0);
    const Vec3 pz = c + Vec3(0, 0, size.z), nz = c - Vec3(0, 0, size.z);
    for (const Vec3& y : {py, ny})
        for (const Vec3& x : {px, nx})
            for (const Vec3& z : {pz, nz}) addTriangle(m, x, y, z, c);
}

// Call this once the last triangle is in: the bounds are computed here and the returned mesh is
// const.
MeshRef finish(Mesh m, const char* name) {
    m.name = name;
    m.computeBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

// Drops lower the front or rear edge of the body's top, and setbacks move that edge inward from
// the end of the car; the bottom stays a full rectangle. Cabin fractions are of the whole length,
// so a 3.7 m hatch has its cabin from -0.45 * 3.7 = -1.665 m to 0.12 * 3.7 = 0.444 m.
struct BodyShape {
    float noseDrop, noseSetback, tailDrop, tailSetback;  // metres
    float cabinRear, cabinFront;                         // fractions of the length from the centre
};

BodyShape bodyShape(CarShape s) {
    switch (s) {
        case CarShape::hatch: return {0.15f, 0.30f, 0.00f, 0.05f, -0.45f, 0.12f};
        case CarShape::coupe: return {0.20f, 0.50f, 0.10f, 0.20f, -0.28f, 0.12f};
        case CarShape::muscle: return {0.05f, 0.15f, 0.05f, 0.10f, -0.25f, 0.05f};
        case CarShape::pickup: return {0.10f, 0.10f, 0.00f, 0.00f, -0.05f, 0.28f};
        case CarShape::buggy: return {0.15f, 0.40f, 0.10f, 0.10f, -0.30f, 0.15f};
        case CarShape::van: return {0.20f, 0.25f, 0.00f, 0.00f, -0.48f, 0.30f};
        case CarShape::wedge: return {0.30f, 0.90f, 0.00f, 0.05f, -0.25f, 0.10f};
        case CarShape::racer: return {0.20f, 1.00f, 0.05f, 0.15f, -0.15f, 0.08f};
    }
    // Reached only by a value outside the enum; all zeros leave the lower body a plain box.
    return {};
}

}  // namespace

void addHexahedron(Mesh& m, const Vec3 (&p)[8]) {
    // The mean of the corners lies inside any convex solid, which is what addTriangle() needs to
    // turn the faces outward. A strongly dented shape could put it outside.
    Vec3 inside(0.0f);
    for (const Vec3& v : p) inside += v / 8.0f;
    addQuad(m, p[0], p[1], p[2], p[3], inside);  // bottom
    addQuad(m, p[4], p[5], p[6], p[7], inside);  // top
    addQuad(m, p[3], p[2], p[6], p[7], inside);  // front
    addQuad(m, p[0], p[1], p[5], p[4], inside);  // back
    addQuad(m, p[0], p[3], p[7], p[4], inside);  // left
    addQuad(m, p[1], p[2], p[6], p[5], inside);  // right
}

// Takes the full size, not half of it, and lists the corners in the ring order addHexahedron()
// expects.
void addBox(Mesh& m, const Vec3& c, const Vec3& s) {
    const Vec3 h = s / 2.0f;
    const Vec3 corners[8] = {
        c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, h.z), c + Vec3(-h.x, -h.y, h.z),
        c + Vec3(-h.x, h.y, -h.z),  c + Vec3(h.x, h.y, -h.z),  c + Vec3(h.x, h.y, h.z),  c + Vec3(-h.x, h.y, h.z),
    };
    addHexahedron(m, corners);
}

CarLayout carLayout(const CarLook& look) {
    CarLayout l{};
    l.length = look.length;
    l.width = look.width;
    l.bodyTop = look.clearance + look.bodyHeight;
    l.roof = l.bodyTop + look.cabinHeight;
    l.wheelRadius = look.wheelRadius;
    l.wheelWidth = look.shape == CarShape::buggy || look.shape == CarShape::pickup ? 0.42f : 0.32f;
    // Keeps the wheels within the length of the body. Car 0: 3.7 / 2 - 0.75 * 0.36 - 0.25 = 1.33 m
    // ahead of and behind the centre.
    const float axle = look.length / 2.0f - 0.75f * look.wheelRadius - 0.25f;
    // The tyres stand proud of the body sides: flush faces would flicker against each other, and
    // from the chase camera above and behind a tyre tucked under the body is never seen.
    const float proud = look.shape == CarShape::buggy ? 0.12f : 0.1f;
    // Car 0: 0.925 - 0.16 + 0.1 = 0.865 m to the wheel's centre, so its outer face is at 1.025 m,
    // 0.1 m outside the body side.
    const float track = look.width / 2.0f - l.wheelWidth / 2.0f + proud;
    l.wheels[0] = Vec3(-track, look.wheelRadius, axle);
    l.wheels[1] = Vec3(track, look.wheelRadius, axle);
    l.wheels[2] = Vec3(-track, look.wheelRadius, -axle);
    l.wheels[3] = Vec3(track, look.wheelRadius, -axle);
    // The box takes in the lower body and half the cabin height, and starts at the clearance
    // rather than the ground. Car 0: 0.55 + 0.275 = 0.825 m high, centred at 0.30 + 0.4125 =
    // 0.7125 m.
    l.bodySize = Vec3(look.width, look.bodyHeight + 0.5f * look.cabinHeight, look.length);
    l.bodyCenter = Vec3(0.0f, look.clearance + l.bodySize.y / 2.0f, 0.0f);
    return l;
}

CarMeshes buildCarMeshes(const CarLook& look) {
    const BodyShape s = bodyShape(look.shape);
    const float hw = look.width / 2.0f, hl = look.length / 2.0f;
    const float y0 = look.clearance, y1 = look.clearance + look.bodyHeight;
    CarMeshes out;

    Mesh body;
    {
        // A wedge 3.9 m long has its front top edge at 1.95 - 0.90 = 1.05 m and at height 0.70 -
        // 0.30 = 0.40 m, which makes the long sloping nose.
        const Vec3 c[8] = {
            {-hw, y0, -hl}, {hw, y0, -hl}, {hw, y0, hl}, {-hw, y0, hl},
            {-hw, y1 - s.tailDrop, -hl + s.tailSetback}, {hw, y1 - s.tailDrop, -hl + s.tailSetback},
            {hw, y1 - s.noseDrop, hl - s.noseSetback},   {-hw, y1 - s.noseDrop, hl - s.noseSetback},
        };
        addHexahedron(body, c);
        if (look.shape == CarShape::muscle)  // hood bulge
            addBox(body, Vec3(0.0f, y1 + 0.05f, hl * 0.55f), Vec3(look.width * 0.35f, 0.12f, hl * 0.6f));
        if (look.shape == CarShape::racer)  // side pods
            for (float side : {-1.0f, 1.0f})
                addBox(body, Vec3(side * (hw - 0.05f), y0 + 0.2f, -0.1f), Vec3(0.3f, 0.35f, look.length * 0.45f));
    }
    out.body = finish(std::move(body), "car body");

    // Bumpers reach 0.12 m past each end of the body, so the drawn car is a little longer than
    // look.length.
    Mesh trim;
    {
        // Bumpers front and back.
        for (float end : {-1.0f, 1.0f})
            addBox(trim, Vec3(0.0f, y0 + 0.12f, end * (hl + 0.04f)), Vec3(look.width * 0.96f, 0.22f, 0.16f));
        // The posts end at y1 + 0.30 and the blade starts at y1 + 0.29, so they overlap by a
        // centimetre and show no gap. The blade's rear edge is level with the tail.
        if (look.spoiler) {
            const float z = -hl + 0.25f;
            for (float side : {-1.0f, 1.0f}) addBox(trim, Vec3(side * hw * 0.6f, y1 + 0.15f, z), Vec3(0.08f, 0.3f, 0.12f));
            addBox(trim, Vec3(0.0f, y1 + 0.32f, z - 0.05f), Vec3(look.width * 0.95f, 0.06f, 0.4f));
        }
        if (look.shape == CarShape::racer)  // front wing
            addBox(trim, Vec3(0.0f, y0 + 0.05f, hl - 0.15f), Vec3(look.width * 1.02f, 0.06f, 0.35f));
        if (look.shape == CarShape::pickup) {  // bed rails and a bull bar
            for (float side : {-1.0f, 1.0f})
                addBox(trim, Vec3(side * (hw - 0.05f), y1 + 0.12f, -hl * 0.5f), Vec3(0.1f, 0.24f, hl * 0.9f));
            addBox(trim, Vec3(0.0f, y0 + 0.35f, hl + 0.12f), Vec3(look.width * 0.7f, 0.35f, 0.08f));
        }
        if (look.shape == CarShape::buggy) {  // roll cage instead of a cabin
            const float zr = s.cabinRear * look.length, zf = s.cabinFront * look.length;
            const float top = y1 + look.cabinHeight;
            for (float side : {-1.0f, 1.0f}) {
                addBox(trim, Vec3(side * hw * 0.8f, (y1 + top) / 2.0f, zr), Vec3(0.08f, look.cabinHeight, 0.08f));
                addBox(trim, Vec3(side * hw * 0.8f, (y1 + top) / 2.0f, zf), Vec3(0.08f, look.cabinHeight, 0.08f));
                addBox(trim, Vec3(side * hw * 0.8f, top, (zr + zf) / 2.0f), Vec3(0.08f, 0.08f, zf - zr));
            }
            addBox(trim, Vec3(0.0f, top, zr), Vec3(look.width * 0.8f, 0.08f, 0.08f));
            addBox(trim, Vec3(0.0f, top, zf), Vec3(look.width * 0.8f, 0.08f, 0.08f));
        }
    }
    out.trim = finish(std::move(trim), "car trim");

    Mesh cabin;
    // A buggy leaves this mesh without triangles, but out.cabin is still set, so code that draws
    // the parts needs no special case.
    if (look.shape != CarShape::buggy) {
        const float zr = s.cabinRear * look.length, zf = s.cabinFront * look.length;
        const float bw = hw * 0.88f, tw = hw * 0.72f;
        const float top = y1 + look.cabinHeight;
        // The roof's front edge moves back by this much and its rear edge forward by 0.3 of it. A
        // hatch gets 0.55 * 0.9 = 0.495 m, a van only 0.70 * 0.3 = 0.21 m, which keeps its front
        // upright.
        const float screen = look.cabinHeight * (look.shape == CarShape::van ? 0.3f : 0.9f);  // windscreen rake
        const Vec3 c[8] = {
            {-bw, y1, zr}, {bw, y1, zr}, {bw, y1, zf}, {-bw, y1, zf},
            {-tw, top, zr + 0.3f * screen}, {tw, top, zr + 0.3f * screen},
            {tw, top, zf - screen},         {-tw, top, zf - screen},
        };
        addHexahedron(cabin, c);
    }
    out.cabin = finish(std::move(cabin), "car cabin");

    Mesh wheel;
    const CarLayout layout = carLayout(look);
    // One wheel around the origin serves all four places; the positions come from carLayout().
    addPrismX(wheel, Vec3(0.0f), look.wheelRadius, layout.wheelWidth, 8);
    out.wheel = finish(std::move(wheel), "car wheel");

    Mesh flame;
    {
        const int sides = 6;
        const Vec3 tip(0.0f, 0.0f, -1.0f);
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2.0f * kPi * static_cast<float>(i) / sides, a1 = 2.0f * kPi * static_cast<float>(i + 1) / sides;
            const Vec3 r0(0.18f * std::cos(a0), 0.18f * std::sin(a0), 0.0f), r1(0.18f * std::cos(a1), 0.18f * std::sin(a1), 0.0f);
            // The inside point lies on the axis within the cone, so it suits both the sides and
            // the disc that closes the base.
            addTriangle(flame, r0, r1, tip, Vec3(0.0f, 0.0f, -0.3f));
            addTriangle(flame, Vec3(0.0f), r0, r1, Vec3(0.0f, 0.0f, -0.3f));
        }
    }
    out.flame = finish(std::move(flame), "car flame");

    Mesh burst;
    addOctahedron(burst, Vec3(0.0f), Vec3(0.8f));
    // A spike along an axis is centred 0.75 m out and reaches 0.3 + 0.25 = 0.55 m further. The
    // absolute value gives negative directions the same length; without it theirs would be 0.3 -
    // 0.25 = 0.05 m. No spike points straight down.
    for (const Vec3& d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1),
                          Vec3(0.7f, 0.7f, 0), Vec3(-0.7f, 0.7f, 0), Vec3(0, 0.7f, 0.7f), Vec3(0, 0.7f, -0.7f)})
        addOctahedron(burst, d * 0.75f, Vec3(0.3f) + glm::abs(d) * 0.25f);
    out.burst = finish(std::move(burst), "car burst");

    Mesh stars;
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
        // Stars stand 72 degrees apart in the horizontal plane. All are thin along z, not turned
        // to face outward.
        addOctahedron(stars, Vec3(0.6f * std::cos(a), 0.0f, 0.6f * std::sin(a)), Vec3(0.14f, 0.14f, 0.05f));
    }
    out.stars = finish(std::move(stars), "car stars");
    return out;
}

}  // namespace dh
