// Stands the track objects of a layout on the road: pads, ramps and their markers, pickups, and
// the zombie spawner groups with their activation triggers.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/mesh_builder.h"
#include "content/track_objects/track_objects.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_layout.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "track/active_spawner.h"
#include "track/ramp.h"
#include "track/spawner.h"
#include "track/speed.h"

namespace dh {
namespace {

constexpr float kLift = 0.02f;         // decals float this far over the road
// Height of the trigger boxes. The trigger helper lifts the box centre by half of this, so a box
// covers 0 to 3 above its object's origin.
constexpr float kTriggerHeight = 3.0f;

GameObject* placed(World& w, GameObject* parent, const std::string& name, const TrackPoint& p) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setPosition(p.position);
    o->transform().setRotation(p.rotation());
    return o;
}

// Turns an object into a volume that detects cars but does not stop them. Its origin stays at road
// level because the box centre is raised by half the height: a height of 3 gives a centre at 1.5.
// The layer is the one the computer cars' rays and the floor probe leave out, so a pad or marker
// does not show up in either.
void trigger(GameObject* o, const Vec3& size) {
    o->setLayer(kTriggerLayer);
    auto* box = o->addComponent<BoxCollider>();
    box->setSize(size);
    box->setCenter(Vec3(0.0f, 0.5f * size.y, 0.0f));
    box->setTrigger(true);
}

void draw(GameObject* o, const MeshRef& mesh, const MaterialRef& material) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    r->tappable = false;
}

// Chevrons pointing along +z, each two bars meeting at its tip; turbo pads carry twice as many.
MeshRef padMesh(float width, float length, int arrows) {
    // With a length of 5 and two arrows, step is 2.5 and the tips land at z -0.5 and 2.0, with arm
    // ends 1.125 behind them. The 0.8 keeps the last tip a fifth of a step short of the pad's
    // front edge, whatever the arrow count. The minimum on bar makes the arms thinner once arrows
    // are packed closer than 0.875 apart.
    MeshBuilder b;
    const float step = length / static_cast<float>(arrows);
    const float reach = 0.32f * width;  // from the middle to the end of an arm
    const float back = 0.45f * step;    // how far the arm ends trail the tip
    const float bar = std::min(0.35f, 0.4f * step);
    for (int i = 0; i < arrows; ++i) {
        const float tip = -0.5f * length + (static_cast<float>(i) + 0.8f) * step;
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 from(side * reach, 0.0f, tip - back), to(0.0f, 0.0f, tip);
            // Arrows are centred at 0.06 and the plate at 0.02, both 0.03 thick, which leaves a
            // gap of 0.01 between them. Lowering the arrows into the plate would make the two
            // surfaces flicker.
            const Vec3 mid = 0.5f * (from + to) + Vec3(0.0f, kLift + 0.04f, 0.0f);
            // Yaw that turns the box's long z axis onto the arm. For a pad 4 wide and 5 long with
            // two arrows, the arm at side 1 runs from x 1.28 to 0 while z grows by 1.125, so it
            // turns by about -49 degrees; the other arm mirrors it.
            const float heading = glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
            // The extra bar in the length pushes each end half a bar further, so the two arms
            // overlap at the tip instead of leaving a notch.
            b.box(Vec3(bar, 0.03f, glm::length(to - from) + bar),
                  glm::translate(Mat4(1.0f), mid) * glm::mat4_cast(eulerToQuat(Vec3(0.0f, heading, 0.0f))));
        }
    }
    return b.build("pad arrows");
}

// The materials are function statics, made on the first call and shared by later pads, so changing
// one at run time recolours every pad that uses it. The meshes are built per pad because they
// depend on its size.
void buildPad(World& w, GameObject* parent, const ItemsLayout::Pad& d, int index) {
    static const MaterialRef plateNormal = [] {
        auto m = makeMaterial("pad plate", Vec4(0.1f, 0.32f, 0.14f, 1.0f));
        m->emission = Vec3(0.0f, 0.12f, 0.03f);
        return m;
    }();
    static const MaterialRef plateTurbo = [] {
        auto m = makeMaterial("turbo pad plate", Vec4(0.35f, 0.08f, 0.04f, 1.0f));
        m->emission = Vec3(0.15f, 0.03f, 0.0f);
        return m;
    }();
    static const MaterialRef arrowsNormal = makeMaterial("pad arrows", Vec4(0.45f, 1.0f, 0.3f, 1.0f), false);
    static const MaterialRef arrowsTurbo = makeMaterial("turbo pad arrows", Vec4(1.0f, 0.75f, 0.1f, 1.0f), false);
    // The pose is the middle of the pad, so trigger, plate and arrows are all centred on it. The
    // trigger and Speed sit on this object; its two children only draw.
    GameObject* o = placed(w, parent, (d.turbo ? "turboPad" : "speedPad") + std::to_string(index), d.pose);
    trigger(o, Vec3(d.width, kTriggerHeight, d.length));
    o->addComponent<Speed>()->turbo = d.turbo;
    MeshBuilder plate;
    plate.box(Vec3(d.width, 0.03f, d.length), glm::translate(Mat4(1.0f), Vec3(0.0f, kLift, 0.0f)));
    GameObject* base = w.createObject("plate", o);
    draw(base, plate.build("pad plate"), d.turbo ? plateTurbo : plateNormal);
    GameObject* arrows = w.createObject("arrows", o);
    draw(arrows, padMesh(d.width, d.length, d.turbo ? 4 : 2), d.turbo ? arrowsTurbo : arrowsNormal);
}

// Builds a solid ramp: unlike pads and markers it gets no trigger, and the "road" tag gives it the
// same tag as the road surface. The collider is made from the vertices of the drawn mesh, so what
// a car hits cannot drift from what is seen.
void buildKicker(World& w, GameObject* parent, const ItemsLayout::Kicker& k, int index) {
    static const MaterialRef paint = makeMaterial("kicker", Vec4(0.95f, 0.55f, 0.12f, 1.0f));
    GameObject* o = placed(w, parent, "kicker" + std::to_string(index), k.foot);
    o->setTag("road");
    MeshBuilder b;
    // The pose marks the foot of the slope, not its middle, so the wedge is pushed forward by half
    // its length: a ramp 6 long is shifted by 3 and runs from 0 to 6.
    b.wedge(Vec3(k.width, k.height, k.length), glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 0.5f * k.length)));
    const MeshRef mesh = b.build("kicker");
    draw(o, mesh, paint);
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (const Vertex& v : mesh->vertices) vertices.push_back(v.position);
    for (std::uint32_t i : mesh->indices) indices.push_back(static_cast<int>(i));
    auto* c = o->addComponent<MeshCollider>();
    c->setMesh(vertices, std::move(indices));
}

}  // namespace

// Expects layout.items to be filled by layoutItems already; nothing is checked against the road
// again here. Empty lists simply create nothing below the root.
GameObject* buildTrackObjects(World& w, GameObject* parent, const TrackLayout& t, const SoundsRef& sounds) {
    const ItemsLayout& items = t.items;
    GameObject* root = w.createObject("TrackObjects", parent);
    for (std::size_t i = 0; i < items.pads.size(); ++i) buildPad(w, root, items.pads[i], static_cast<int>(i));
    for (std::size_t i = 0; i < items.kickers.size(); ++i) buildKicker(w, root, items.kickers[i], static_cast<int>(i));
    for (std::size_t i = 0; i < items.rampMarkers.size(); ++i) {
        const auto& m = items.rampMarkers[i];
        // Markers arrive in begin and end pairs and share one running index, so the first ramp
        // gives rampBegin0 and rampEnd1, the second rampBegin2 and rampEnd3.
        GameObject* o = placed(w, root, (m.activate ? "rampBegin" : "rampEnd") + std::to_string(i), m.pose);
        // As wide as the road, because a car may pass beside a ramp that covers only part of the
        // width and must still cross both markers.
        trigger(o, Vec3(t.roadWidth, kTriggerHeight, 1.0f));
        o->addComponent<Ramp>()->activate = m.activate;
    }
    const Template pickup = pickupTemplate(sounds);
    for (const TrackPoint& p : items.pickups) w.instantiate(pickup, p.position, p.rotation(), root);

    const std::vector<Template> zombies = zombieTemplates(sounds);
    for (std::size_t g = 0; g < items.groups.size(); ++g) {
        const ItemsLayout::Group& group = items.groups[g];
        // The parent exists so that a whole group can be handled through one pointer; the
        // ActiveSpawner triggers below receive it.
        GameObject* spawners = w.createObject("spawners" + std::to_string(g), root);
        for (std::size_t k = 0; k < group.spawners.size(); ++k)
            placed(w, spawners, "spawner" + std::to_string(k), group.spawners[k])->addComponent<spawner>()->zombies =
                zombies;
        // Beside the group, not under it: switching the group off must not end the refresh.
        for (std::size_t k = 0; k < group.triggers.size(); ++k) {
            GameObject* o = placed(w, root, "activeSpawner" + std::to_string(g) + "_" + std::to_string(k), group.triggers[k]);
            trigger(o, Vec3(t.roadWidth, kTriggerHeight, 1.0f));
            o->addComponent<ActiveSpawner>()->spawner = spawners;
        }
    }
    return root;
}

}  // namespace dh
