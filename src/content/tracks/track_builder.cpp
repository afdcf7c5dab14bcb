/*
 * Turns a finished TrackLayout into scene objects and returns pointers to the parts the race
 * needs. buildTrack lays the drawn and solid surfaces first, then the ground and the props, then
 * the route gates, the grid and the finish line. The route is built through section, which appends
 * to the gates and respawns of the same BuiltTrack, so these two lists stay parallel and the start
 * section can only be picked after that loop. Geometry and poses are taken as given from the
 * layout; the choices made here are the look, the prop spots and the component values.
 */
#include "content/tracks/track_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/showcase/showcase_models.h"
#include "content/themes/scenery_theme.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/random.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "content/mesh_shapes.h"
#include "race/goal.h"
#include "vehicles/change_point.h"
#include "vehicles/check_point.h"

namespace dh {
namespace {

// Copies the layout's geometry into a drawable mesh. Normals must match the vertices one for one,
// while missing texture coordinates become zero. The bounds are computed last because they depend
// on the copied vertices.
MeshRef toMesh(const SurfaceMesh& s, const std::string& name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->vertices.reserve(s.vertices.size());
    for (std::size_t i = 0; i < s.vertices.size(); ++i)
        m->vertices.push_back(Vertex{s.vertices[i], s.normals[i], i < s.uvs.size() ? s.uvs[i] : Vec2(0.0f)});
    m->indices = s.indices;
    m->computeBounds();
    return m;
}

// A surface that is drawn and collided with: one object, tagged, with a renderer and a static mesh.
GameObject* surface(World& w, GameObject* parent, const char* name, const char* tag, const SurfaceMesh& s,
                    const MaterialRef& material, bool walkable) {
    GameObject* o = w.createObject(name, parent);
    o->setTag(tag);
    // A track without ramps has an empty ramp mesh. The tagged object is still created and
    // returned, but without a renderer or collider.
    if (s.indices.empty()) return o;
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = toMesh(s, name);
    r->material = material;
    r->tappable = false;
    auto* c = o->addComponent<MeshCollider>();
    // The collider takes int indices while the surface stores another type, hence the copy.
    // Drawing and collision start from the same vertices.
    std::vector<int> indices(s.indices.begin(), s.indices.end());
    c->setMesh(s.vertices, std::move(indices));
    c->setWalkable(walkable);
    return o;
}

// Makes a bare object that only carries a pose. The returned pointer refers to the transform
// inside that object, so it must not be used after the object is destroyed.
Transform* marker(World& w, GameObject* parent, const std::string& name, const TrackPoint& p) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setPosition(p.position);
    o->transform().setRotation(p.rotation());
    return &o->transform();
}

// A thin box across the road whose bottom rests on the object's origin: a height of 6 puts the
// centre at 3. Width runs along local x and depth along the driving direction, so the object must
// already carry the pose's rotation to span the road.
void gateTrigger(GameObject* o, float width, float height) {
    o->setLayer(kTriggerLayer);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize(Vec3(width, height, TrackMetrics::kGateDepth));
    box->setCenter(Vec3(0.0f, 0.5f * height, 0.0f));
    box->setTrigger(true);
}

// Builds one gate with its waypoints and respawn points as children. Author values come from
// sec.params, while angles, curve and straight come from the computed section.
void section(World& w, GameObject* parent, const TrackLayout& t, const SectionLayout& sec, BuiltTrack& out) {
    GameObject* o = w.createObject("section" + std::to_string(sec.index), parent);
    o->transform().setPosition(sec.gate.position);
    o->transform().setRotation(sec.gate.rotation());
    gateTrigger(o, t.roadWidth, sec.gateHeight);
    auto* gate = o->addComponent<changePoint>();
    const SectionParams& p = sec.params;
    gate->angleMax = sec.angleMax;
    gate->angleMin = sec.angleMin;
    gate->rayLength = p.rayLength;
    gate->typeCurve = p.typeCurve;
    gate->timeMin = p.timeMin;
    gate->timeMax = p.timeMax;
    gate->bonusMin = p.bonusMin;
    gate->bonusMax = p.bonusMax;
    gate->probability = p.probability;
    gate->curve = sec.curve;
    gate->straight = sec.straight;
    gate->idem = p.idem;
    gate->timerPower = p.timerPower;
    gate->order = sec.index;
    // Zero stands for a point-to-point track; a loop passes its section count instead.
    gate->sections = t.loop ? static_cast<std::int32_t>(t.sections.size()) : 0;
    // The position in points is the lane index, so the order of sec.lanes must be kept.
    for (std::size_t i = 0; i < sec.lanes.size(); ++i)
        gate->points.push_back(marker(w, o, "lane" + std::to_string(i), sec.lanes[i]));
    auto* spawns = o->addComponent<checkPoint>();
    for (std::size_t i = 0; i < 3; ++i) spawns->checkPoints[i] = marker(w, o, "respawn" + std::to_string(i), sec.respawns[i]);
    // Both lists grow together, which makes entry i of each belong to the same section as long as
    // t.sections is in index order.
    out.gates.push_back(gate);
    out.respawns.push_back(spawns);
}

// Paint across the road at the finish line: a chequered strip a little over the surface.
GameObject* finishStripe(World& w, GameObject* parent, const TrackLayout& t) {
    // Eight by two squares of 16 texels each: crisp edges up close (one texel a square smeared
    // into grey), mipmaps further off.
    constexpr int kSquare = 16;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "chequer";
    sprite->width = 8 * kSquare;
    sprite->height = 2 * kSquare;
    for (int y = 0; y < sprite->height; ++y)
        for (int x = 0; x < sprite->width; ++x) {
            // An odd sum of square column and row gives the light colour. Texel (20, 5) lies in
            // square (1, 0) and becomes 240; texel (20, 20) lies in square (1, 1) and becomes 20.
            const std::uint8_t v = ((x / kSquare + y / kSquare) % 2) ? 240 : 20;
            sprite->rgba.insert(sprite->rgba.end(), {v, v, v, 255});
        }
    auto material = makeMaterial("finish", Vec4(1.0f));
    material->texture = sprite;
    GameObject* o = addMeshChild(w, parent, "finishStripe", makePlane(Vec2(t.roadWidth, 2.0f)), material);
    // The small lift keeps the stripe from flickering against the road surface.
    o->transform().setPosition(t.finish.position + Vec3(0.0f, 0.02f, 0.0f));
    o->transform().setRotation(t.finish.rotation());
    return o;
}

// The theme's props beside the road, never on it: a spot is kept only when every stretch of
// centre line is far enough away for the prop's reach.
void scenery(World& w, GameObject* parent, const TrackLayout& t, unsigned seed, const std::vector<Vec3>& clearings) {
    // Every random choice draws from this one generator in a fixed order, so adding, removing or
    // reordering a draw changes all props after it for the same seed.
    Random random(seed);
    std::vector<Vec3> centre;
    for (float s = t.sBegin; s < t.sEnd; s += 4.0f) centre.push_back(poseAt(t, s).position);
    // Compares squared distances in the ground plane, which saves the root and ignores height: a
    // stretch of road on a bridge blocks a spot as much as one on the ground.
    auto free = [&](const Vec3& p, float clear) {
        for (const Vec3& c : centre)
            if ((c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z) < clear * clear) return false;
        for (const Vec3& c : clearings)
            if ((c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z) < 20.0f * 20.0f) return false;
        return true;
    };
    // Counts props that were placed, not spots tried. A refused spot leaves n alone, so the next
    // spot tries the same prop, and the reach asked for always belongs to the prop that is built.
    int n = 0;
    for (float s = t.sBegin + 6.0f; s < t.sEnd; s += 14.0f) {
        const float reach = themePropReach(t.theme, n);
        const float side = random.range(0, 1) ? 1.0f : -1.0f;
        // On a road 16 wide a prop with reach 2 lands 15 to 26 from the centre line. The test
        // below asks for 12.6 with walls 0.6 thick, so on a straight the prop passes its own
        // stretch and is refused only for another stretch or a clearing.
        const float away = 0.5f * t.roadWidth + reach + random.range(5.0f, 16.0f);
        TrackPoint p = poseAt(t, s, side * away);
        p.position.y = poseAt(t, s).position.y;
        if (!free(p.position, 0.5f * t.roadWidth + t.wallThickness + 2.0f + reach)) continue;
        GameObject* thing = buildThemeProp(w, t.theme, random, n++, parent);
        // Props stand on the ground plane, not at road height, so they stay on the ground beside
        // raised road.
        thing->transform().setPosition(Vec3(p.position.x, t.bottomY, p.position.z));
        thing->transform().setEulerAngles(Vec3(0.0f, random.range(0.0f, 359.0f), 0.0f));
    }
}

}  // namespace

// Needs a layout with at least one section, since the start section is the first respawn entry,
// and no more than eight grid poses, the size of starts.
BuiltTrack buildTrack(World& w, const TrackLayout& t, unsigned seed, const std::vector<Vec3>& clearings) {
    BuiltTrack out;
    out.root = w.createObject("Track");
    GameObject* root = out.root;

    auto asphalt = makeMaterial("asphalt", Vec4(1.0f));
    asphalt->texture = makeRoadSprite();
    surface(w, root, "road", "road", t.road, asphalt, true);
    surface(w, root, "walls", "obstacle", t.walls, makeMaterial("wall", themeWallColour(t.theme)), false);
    surface(w, root, "ramps", "road", t.rampMesh, makeMaterial("ramp", Vec4(0.95f, 0.78f, 0.15f, 1.0f)), true);

    // The ground below: a thick slab whose top is the "bottom" height, wider than the track.
    const Vec3 span = t.boundsMax - t.boundsMin;
    const Vec3 middle = 0.5f * (t.boundsMax + t.boundsMin);
    // Adds 200 on each side of the track's bounds: a track spanning 300 by 120 gets ground of 700
    // by 520.
    const Vec2 size{span.x + 400.0f, span.z + 400.0f};
    auto grass = makeMaterial("ground", Vec4(1.0f));
    grass->texture = makeThemeGround(t.theme);
    // The scale grows with the ground, so the pattern keeps its size on every track: 700 by 520
    // gives 140 by 104.
    grass->textureScale = size / 5.0f;
    GameObject* ground = addMeshChild(w, root, "ground", makePlane(size), grass);
    ground->setTag("bottom");
    ground->transform().setPosition(Vec3(middle.x, t.bottomY, middle.z));
    auto* slab = ground->addComponent<BoxCollider>();
    slab->setSize(Vec3(size.x, 2.0f, size.y));
    slab->setCenter(Vec3(0.0f, -1.0f, 0.0f));
    // The render settings are optional, and a world without them still gets its ground. The floor
    // rectangle matches the ground plane's extent and height, so the two must change together.
    if (auto* settings = w.system<RenderSettings>())
        settings->floor = {true, t.bottomY, Vec2(middle.x, middle.z) - 0.5f * size, Vec2(middle.x, middle.z) + 0.5f * size};
    scenery(w, root, t, seed, clearings);

    GameObject* route = w.createObject("Route", root);
    for (const SectionLayout& sec : t.sections) section(w, route, t, sec, out);
    out.startSection = out.respawns.front();

    GameObject* grid = w.createObject("Grid", root);
    // Slots beyond the layout's grid keep the null they start with.
    for (std::size_t i = 0; i < t.grid.size(); ++i) out.starts[i] = marker(w, grid, "start" + std::to_string(i), t.grid[i]);
    for (std::size_t j = 0; j < t.firstWaypoints.size(); ++j)
        out.firstWaypoints.push_back(marker(w, grid, "firstWaypoint" + std::to_string(j), t.firstWaypoints[j]));

    GameObject* finish = w.createObject("Finish", root);
    finish->transform().setPosition(t.finish.position);
    finish->transform().setRotation(t.finish.rotation());
    gateTrigger(finish, t.roadWidth, t.finishHeight);
    out.goal = finish->addComponent<Goal>();
    finishStripe(w, root, t);
    out.positions = t.positions;
    return out;
}

}  // namespace dh
