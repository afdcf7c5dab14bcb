// The models of the track objects: meshes, materials and sounds bound to their components.
#include <cmath>
#include <string>

#include "content/mesh_builder.h"
#include "content/mesh_shapes.h"
#include "content/sound_clips.h"
#include "content/track_objects/track_objects.h"
#include "content/tracks/track_builder.h"
#include "engine/animation/animator.h"
#include "engine/animation/effect_motion.h"
#include "engine/animation/walk_cycle.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/mesh_renderer.h"
#include "race/admin_race.h"
#include "track/destroy.h"
#include "track/loot.h"
#include "track/missile.h"
#include "track/oil.h"
#include "track/zombie.h"
#include "vehicles/candidates.h"

namespace dh {
namespace {

// Builds the pickup, missile, oil slick, three zombies and two short effects of the track. The
// functions at the end return templates, which build a new object in a given World at each call;
// raceCarHooks bundles two of them for the cars. A typical builder makes a root with trigger,
// audio source and game component, hangs the visible pieces below it, and gives the component
// pointers to what it controls. Apart from the zombies' skin and clothes, meshes and materials are
// function statics shared by later copies, so changing one changes them all. Sounds may be null,
// which leaves the clips unset.
constexpr float kPi = 3.14159265f;

MaterialRef lit(const char* name, const Vec4& color, const Vec3& emission = Vec3(0.0f)) {
    auto m = makeMaterial(name, color);
    m->emission = emission;
    return m;
}

MaterialRef glow(const char* name, const Vec4& color, BlendMode blend) {
    auto m = makeMaterial(name, color, false);
    m->blend = blend;
    return m;
}

// The child gets a position but no rotation or scale; a caller that needs them sets them on the
// returned object, as the missile's flame does.
GameObject* part(World& w, GameObject* parent, const char* name, const MeshRef& mesh, const MaterialRef& material,
                 const Vec3& at = Vec3(0.0f)) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setLocalPosition(at);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    r->tappable = false;
    return o;
}

Mat4 at(const Vec3& p, const Vec3& euler = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(eulerToQuat(euler)) * glm::scale(Mat4(1.0f), scale);
}

// A spiky ball of radius about 1: the fireball and the splash.
MeshRef burstMesh() {
    static const MeshRef m = [] {
        MeshBuilder b;
        // A capsule whose height is twice its radius has no straight part left and is a ball. The
        // puffs, the pickup's orb and its halo are made the same way.
        b.capsule(0.7f, 1.4f, 10);
        for (int i = 0; i < 10; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 10.0f;
            const float up = (i % 2) ? 0.5f : -0.2f;
            // A cone points up. The first angle lays it nearly flat, 75 degrees for a raised spike
            // and 96 for a low one, and the second turns it outward: at a = 0 the spike sits on
            // the +x side and turns 90 degrees, from +z to +x.
            b.cone(0.25f, 0.7f, 5, at(Vec3(0.55f * std::cos(a), up, 0.55f * std::sin(a)),
                                      Vec3(90.0f - 30.0f * up, -glm::degrees(a) + 90.0f, 0.0f)));
        }
        b.cone(0.3f, 0.8f, 6, at(Vec3(0.0f, 0.6f, 0.0f)));
        return b.build("burst");
    }();
    return m;
}

MeshRef puffMesh() {
    static const MeshRef m = makeCapsule(0.5f, 1.0f, 8);
    return m;
}

// Grey puffs that rise and swell, for smoke after a hit or an explosion.
void smokePuffs(World& w, GameObject* parent, int count, float spread, float lifetime) {
    static const MaterialRef grey = glow("smoke", Vec4(0.35f, 0.35f, 0.37f, 0.55f), BlendMode::Transparent);
    // Neighbouring puffs differ in height, speed and peak size, so the ring does not rise as one
    // block. A count of zero builds nothing and does not reach the division.
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        GameObject* puff = part(w, parent, "puff", puffMesh(), grey,
                                Vec3(spread * std::cos(a), 0.3f + 0.2f * static_cast<float>(i % 2), spread * std::sin(a)));
        auto* m = puff->addComponent<EffectMotion>();
        m->startScale = Vec3(0.3f);
        m->peakScale = Vec3(1.4f + 0.3f * static_cast<float>(i % 3));
        m->endScale = Vec3(0.0f);
        m->grow = 0.5f;
        // lifetime scales the hold and the fade but not the growth: for 3.0 the stages are 0.5,
        // 1.2 and 1.5, together 3.2.
        m->hold = 0.4f * lifetime;
        m->fade = 0.5f * lifetime;
        m->rise = Vec3(0.15f * std::cos(a), 1.0f + 0.25f * static_cast<float>(i % 2), 0.15f * std::sin(a));
    }
}

// ---- Pickup ----

MeshRef crateMesh() {
    static const MeshRef m = [] {
        MeshBuilder b;
        const float h = 0.55f, bar = 0.12f;
        // Twelve bars, four along each axis, with u and v picking the edge. A bar is one thickness
        // longer than the distance between corners, 1.22 instead of 1.1, so three bars meet in a
        // full corner.
        for (int axis = 0; axis < 3; ++axis)
            for (float u : {-h, h})
                for (float v : {-h, h}) {
                    Vec3 p(u, v, 0.0f), size(bar, bar, 2.0f * h + bar);
                    if (axis == 0) p = Vec3(0.0f, u, v), size = Vec3(2.0f * h + bar, bar, bar);
                    if (axis == 1) p = Vec3(u, 0.0f, v), size = Vec3(bar, 2.0f * h + bar, bar);
                    b.box(size, at(p));
                }
        return b.build("pickup crate");
    }();
    return m;
}

GameObject* buildPickup(World& w, const SoundsRef& sounds) {
    static const MaterialRef frame = lit("pickup frame", Vec4(1.0f, 0.62f, 0.1f, 1.0f), Vec3(0.35f, 0.18f, 0.0f));
    static const MaterialRef core = glow("pickup core", Vec4(0.35f, 0.95f, 1.0f, 1.0f), BlendMode::Opaque);
    static const MaterialRef halo = glow("pickup halo", Vec4(0.3f, 0.8f, 1.0f, 0.35f), BlendMode::Additive);
    static const MaterialRef shadow = glow("pickup shadow", Vec4(0.0f, 0.0f, 0.0f, 0.35f), BlendMode::Transparent);
    // Eight sides are round enough at a pickup's size on screen, at under half the triangles of twelve.
    static const MeshRef orb = makeCapsule(0.32f, 0.64f, 8);
    static const MeshRef glowBall = makeCapsule(0.75f, 1.5f, 8);
    static const MeshRef disc = makeCylinder(0.8f, 0.02f, 16);

    GameObject* root = w.createObject("pickup");
    root->setTag("hit");
    auto* trigger = root->addComponent<CapsuleCollider>();
    // The trigger is much larger than the crate, whose sides are about 1.2: it is 2.2 across and
    // reaches from 0.3 below the root to 2.7 above it, so a near miss of the crate still counts as
    // touching it.
    trigger->setRadius(1.1f);
    trigger->setHeight(3.0f);
    trigger->setCenter(Vec3(0.0f, 1.2f, 0.0f));
    trigger->setTrigger(true);
    root->addComponent<Candidates>();
    root->addComponent<AudioSource>();
    auto* loot = root->addComponent<Loot>();
    // The visual is the shadow on the road and, above it, the turning, floating crate.
    GameObject* visual = w.createObject("visual", root);
    // The shadow hangs on visual and not on crate, so it stays flat while the crate spins and
    // bobs. The small lift keeps it out of the road's own plane.
    part(w, visual, "shadow", disc, shadow, Vec3(0.0f, 0.03f, 0.0f));
    GameObject* crate = w.createObject("crate", visual);
    crate->transform().setLocalPosition(Vec3(0.0f, 1.2f, 0.0f));
    crate->transform().setLocalEulerAngles(Vec3(20.0f, 0.0f, 20.0f));
    auto* motion = crate->addComponent<EffectMotion>();
    motion->spinDegrees = 120.0f;
    motion->bobHeight = 0.18f;
    motion->bobPeriod = 1.6f;
    part(w, crate, "frame", crateMesh(), frame);
    part(w, crate, "core", orb, core);
    part(w, crate, "halo", glowBall, halo);
    // Loot gets the parent of both shadow and crate, so switching that one object covers the whole
    // picture while the root keeps its trigger and audio source.
    loot->visual = visual;
    loot->takeLoot = takeLootTemplate();
    if (sounds) loot->lootSound = sounds->pickup;
    return root;
}

// ---- Missile ----

MeshRef missileBodyMesh() {
    static const MeshRef m = [] {
        MeshBuilder b;
        // Along +x: the body, the nose cone ahead, four fins at the back.
        b.cylinder(0.16f, 1.0f, 10, at(Vec3(0.0f), Vec3(0.0f, 0.0f, 90.0f)));
        // A cone has a tip, so its turn has to go the right way: minus 90 degrees about z sends +y
        // to +x. It starts at 0.5, where the body ends, and reaches 0.9.
        b.cone(0.16f, 0.4f, 10, at(Vec3(0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f)));
        // Each plate runs right through the body and sticks out 0.09 on both sides, so steps of 45
        // degrees over half a turn are enough to spread the fins all around.
        for (int i = 0; i < 4; ++i)
            b.box(Vec3(0.3f, 0.03f, 0.5f), at(Vec3(-0.4f, 0.0f, 0.0f), Vec3(static_cast<float>(i) * 45.0f, 0.0f, 0.0f)));
        return b.build("missile body");
    }();
    return m;
}

GameObject* buildMissile(World& w, const SoundsRef& sounds) {
    static const MaterialRef paint = lit("missile paint", Vec4(0.85f, 0.1f, 0.08f, 1.0f));
    static const MaterialRef flame = glow("missile flame", Vec4(1.0f, 0.7f, 0.2f, 0.95f), BlendMode::Additive);
    static const MaterialRef trail = glow("missile trail", Vec4(0.85f, 0.85f, 0.9f, 0.35f), BlendMode::Transparent);
    static const MaterialRef fire = glow("fireball", Vec4(1.0f, 0.5f, 0.08f, 0.95f), BlendMode::Additive);
    static const MaterialRef core = glow("fireball core", Vec4(1.0f, 0.95f, 0.6f, 1.0f), BlendMode::Additive);
    static const MeshRef flameCone = makeCone(0.15f, 0.9f, 8);
    static const MeshRef trailCone = makeCone(0.35f, 4.5f, 8);

    GameObject* root = w.createObject("Missile");  // after the car field that holds the template
    auto* body = root->addComponent<Rigidbody>();
    // Kinematic and without gravity, the missile is moved by code and not by forces, so it does
    // not sink on its way.
    body->setKinematic(true);
    body->setUseGravity(false);
    auto* capsule = root->addComponent<CapsuleCollider>();
    capsule->setDirection(CapsuleCollider::Axis::X);
    capsule->setRadius(0.3f);
    capsule->setHeight(1.6f);
    capsule->setTrigger(true);
    root->addComponent<AudioSource>();
    auto* shot = root->addComponent<missile>();
    GameObject* shell = part(w, root, "body", missileBodyMesh(), paint);
    shot->mesh = shell->getComponent<MeshRenderer>();

    // Cones point up (+y); the tail's point backward (-x).
    GameObject* tail = w.createObject("tail", root);
    GameObject* jet = part(w, tail, "flame", flameCone, flame, Vec3(-0.55f, 0.0f, 0.0f));
    jet->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    jet->addComponent<EffectMotion>()->spinDegrees = 720.0f;
    GameObject* streak = part(w, tail, "trail", trailCone, trail, Vec3(-0.7f, 0.0f, 0.0f));
    streak->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));

    // The stages of the fireball add up to 1.45 and those of the smoke to 3.2, so this object has
    // to stay active for the longer time if the smoke is to finish.
    GameObject* boom = w.createObject("explosion", root);
    GameObject* ball = part(w, boom, "fireball", burstMesh(), fire);
    auto* grow = ball->addComponent<EffectMotion>();
    grow->startScale = Vec3(0.3f);
    grow->peakScale = Vec3(3.2f);
    grow->endScale = Vec3(0.0f);
    grow->grow = 0.3f;
    grow->hold = 0.25f;
    grow->fade = 0.9f;
    grow->spinDegrees = 60.0f;
    GameObject* hot = part(w, boom, "core", burstMesh(), core);
    auto* flash = hot->addComponent<EffectMotion>();
    flash->startScale = Vec3(0.2f);
    flash->peakScale = Vec3(1.8f);
    flash->endScale = Vec3(0.0f);
    flash->grow = 0.15f;
    flash->fade = 0.4f;
    smokePuffs(w, boom, 4, 0.9f, 3.0f);
    // The explosion is built along with the missile and kept inactive; otherwise it would show
    // around the missile from the start.
    boom->setActive(false);
    shot->tail = tail;
    shot->explosion = boom;
    if (sounds) {
        shot->launchSound = sounds->missile;
        shot->explosionSound = sounds->explosion;
    }
    return root;
}

// ---- Oil slick ----

MeshRef slickMesh() {
    static const MeshRef m = [] {
        MeshBuilder b;
        // The stretch makes the pool reach 1.375 each way along z, while the trigger set in
        // buildOil reaches 0.8 there, so the outer part of the visible oil lies beyond the
        // trigger.
        b.cylinder(1.1f, 0.03f, 18, at(Vec3(0.0f, 0.03f, 0.0f), Vec3(0.0f), Vec3(1.0f, 1.0f, 1.25f)));
        // The blobs lie 0.005 higher than the pool, so their tops do not share a plane with its
        // top and flicker.
        const Vec3 blobs[] = {{0.9f, 0.035f, 0.7f}, {-0.8f, 0.035f, 0.9f}, {-0.7f, 0.035f, -0.8f}, {0.8f, 0.035f, -0.9f}};
        for (const Vec3& p : blobs) b.cylinder(0.45f, 0.03f, 10, at(p));
        return b.build("slick");
    }();
    return m;
}

GameObject* buildOil(World& w, const SoundsRef& sounds) {
    static const MaterialRef slick = lit("slick", Vec4(0.03f, 0.03f, 0.05f, 1.0f), Vec3(0.06f, 0.04f, 0.12f));
    GameObject* root = w.createObject("Oil");
    root->setLayer(kTriggerLayer);
    auto* box = root->addComponent<BoxCollider>();
    // Short along the road: it is dropped just behind the car and must not reach back under it.
    box->setSize(Vec3(2.6f, 1.4f, 1.6f));
    box->setCenter(Vec3(0.0f, 0.7f, 0.0f));
    box->setTrigger(true);
    auto* r = root->addComponent<MeshRenderer>();
    r->mesh = slickMesh();
    r->material = slick;
    r->tappable = false;
    root->addComponent<AudioSource>();
    auto* o = root->addComponent<oil>();
    GameObject* smoke = w.createObject("smoke", root);
    smokePuffs(w, smoke, 3, 0.8f, 3.0f);
    smoke->setActive(false);
    o->smoke = smoke;
    if (sounds) {
        o->crashSound = sounds->crash;
        o->wheelsSound = sounds->skid;
        o->fallSound = sounds->slickDrop;
    }
    return root;
}

// ---- Zombies ----

struct ZombieLook {
    Vec4 skin, shirt, trousers;
    float height;  // scale
    float hunch;   // torso pitch, degrees
};

GameObject* buildZombie(World& w, const ZombieLook& look, const SoundsRef& sounds, int variant) {
    static const MeshRef leg = [] {
        MeshBuilder b;
        // A limb mesh hangs down from its own origin, so turning the joint it is attached to
        // swings it from the hip or shoulder. The sole ends 0.87 below the hip, which stands at
        // 0.9.
        b.box(Vec3(0.17f, 0.82f, 0.2f), at(Vec3(0.0f, -0.41f, 0.0f)));
        b.box(Vec3(0.19f, 0.1f, 0.3f), at(Vec3(0.0f, -0.82f, 0.06f)));
        return b.build("zombie leg");
    }();
    static const MeshRef arm = [] {
        MeshBuilder b;
        b.box(Vec3(0.13f, 0.68f, 0.14f), at(Vec3(0.0f, -0.34f, 0.0f)));
        return b.build("zombie arm");
    }();
    static const MeshRef hand = [] {
        MeshBuilder b;
        // The hand is a separate mesh because it takes the skin material while the arm takes the
        // shirt's. It starts at 0.67, just inside the arm's end at 0.68, so no gap opens.
        b.box(Vec3(0.12f, 0.14f, 0.1f), at(Vec3(0.0f, -0.74f, 0.0f)));
        return b.build("zombie hand");
    }();
    static const MeshRef torso = makeBox(Vec3(0.5f, 0.66f, 0.28f));
    static const MeshRef head = makeBox(Vec3(0.32f, 0.34f, 0.3f));
    static const MeshRef eyes = [] {
        MeshBuilder b;
        b.box(Vec3(0.07f, 0.05f, 0.02f), at(Vec3(-0.08f, 0.03f, 0.16f)));
        b.box(Vec3(0.07f, 0.05f, 0.02f), at(Vec3(0.08f, 0.03f, 0.16f)));
        return b.build("zombie eyes");
    }();
    static const MaterialRef eyeGlow = glow("zombie eyes", Vec4(1.0f, 0.9f, 0.2f, 1.0f), BlendMode::Opaque);
    const std::string n = std::to_string(variant);
    // These three depend on the look, so they are made per build. As statics they would keep the
    // first zombie's colours for the later ones.
    const MaterialRef skin = lit(("zombie skin " + n).c_str(), look.skin);
    const MaterialRef shirt = lit(("zombie shirt " + n).c_str(), look.shirt);
    const MaterialRef trousers = lit(("zombie trousers " + n).c_str(), look.trousers);

    GameObject* root = w.createObject("zombie" + n);
    root->setTag("hit");
    auto* trigger = root->addComponent<CapsuleCollider>();
    trigger->setRadius(0.55f);
    // The root itself is not scaled, so the trigger has to follow the look's height here. At 1.08
    // it is 2.052 tall with its centre at 1.026, which keeps its lower end on the ground.
    trigger->setHeight(1.9f * look.height);
    trigger->setCenter(Vec3(0.0f, 0.95f * look.height, 0.0f));
    trigger->setTrigger(true);
    auto* agent = root->addComponent<NavAgent>();
    agent->speed = 0.45f;
    agent->angularSpeed = 150.0f;
    auto* animator = root->addComponent<Animator>();
    root->addComponent<AudioSource>();
    root->addComponent<Candidates>();
    auto* z = root->addComponent<zombie>();

    GameObject* visual = w.createObject("visual", root);
    visual->transform().setLocalScale(Vec3(look.height));
    auto* gait = visual->addComponent<WalkCycle>();
    gait->animator = animator;
    gait->parameter = adminRace::walk;
    gait->stridesPerSecond = 0.9f;
    auto joint = [&](const char* name, GameObject* parent, const Vec3& p, const Vec3& euler = Vec3(0.0f)) {
        GameObject* j = w.createObject(name, parent);
        j->transform().setLocalPosition(p);
        j->transform().setLocalEulerAngles(euler);
        return j;
    };
    // The limb list further down stores the addresses of the hip and shoulder transforms, so these
    // joints must live as long as the walk cycle.
    GameObject* hipL = joint("legL", visual, Vec3(-0.12f, 0.9f, 0.0f));
    GameObject* hipR = joint("legR", visual, Vec3(0.12f, 0.9f, 0.0f));
    part(w, hipL, "leg", leg, trousers);
    part(w, hipR, "leg", leg, trousers);
    // The joint sits at the waist, and head and shoulders are its children, so the hunch tips the
    // whole upper body while the legs stay upright.
    GameObject* body = joint("torso", visual, Vec3(0.0f, 0.92f, 0.0f), Vec3(look.hunch, 0.0f, 0.0f));
    part(w, body, "chest", torso, shirt, Vec3(0.0f, 0.33f, 0.0f));
    GameObject* neck = joint("head", body, Vec3(0.03f, 0.84f, 0.04f), Vec3(10.0f, 0.0f, 14.0f));
    part(w, neck, "face", head, skin);
    part(w, neck, "eyes", eyes, eyeGlow);
    // The arms hang straight down at first; the limb list raises them by 75 and 85 degrees, so
    // they point ahead along +z.
    GameObject* shoulderL = joint("armL", body, Vec3(-0.32f, 0.6f, 0.0f));
    GameObject* shoulderR = joint("armR", body, Vec3(0.32f, 0.6f, 0.0f));
    for (GameObject* s : {shoulderL, shoulderR}) {
        part(w, s, "arm", arm, shirt);
        part(w, s, "hand", hand, skin);
    }
    // Legs swing opposite each other; the arms reach forward and paw out of step.
    gait->limbs = {{&hipL->transform(), 0.0f, 22.0f, 0.0f},
                   {&hipR->transform(), 0.5f, 22.0f, 0.0f},
                   {&shoulderL->transform(), 0.25f, 10.0f, -75.0f},
                   {&shoulderR->transform(), 0.75f, 10.0f, -85.0f}};

    z->visual = visual;
    z->blood = bloodTemplate();
    if (sounds) {
        z->bloodSound = sounds->splats;
        z->zombieSound = sounds->groans;
    }
    return root;
}

// ---- Short effects ----

GameObject* buildBlood(World& w) {
    static const MaterialRef red = lit("blood", Vec4(0.5f, 0.02f, 0.02f, 1.0f), Vec3(0.12f, 0.0f, 0.0f));
    static const MaterialRef spray = glow("blood spray", Vec4(0.75f, 0.05f, 0.05f, 0.9f), BlendMode::Transparent);
    static const MeshRef splat = [] {
        MeshBuilder b;
        b.cylinder(0.8f, 0.02f, 14, at(Vec3(0.0f, 0.04f, 0.0f)));
        for (int i = 0; i < 7; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 7.0f;
            // The drops lie 0.9, 1.25 and 1.6 from the centre in turn, which makes the splat's
            // edge ragged.
            const float r = 0.9f + 0.35f * static_cast<float>(i % 3);
            b.cylinder(0.18f + 0.05f * static_cast<float>(i % 2), 0.02f, 8,
                       at(Vec3(r * std::cos(a), 0.045f, r * std::sin(a))));
        }
        return b.build("blood splat");
    }();
    GameObject* root = w.createObject("blood");
    // The pool's stages add up to 0.15 + 3.0 + 0.8 = 3.95, just under this time. A longer hold
    // needs a longer time here, or the pool vanishes before it has shrunk.
    root->addComponent<destroy>()->time = 4.0f;
    GameObject* pool = part(w, root, "splat", splat, red);
    auto* spread = pool->addComponent<EffectMotion>();
    spread->startScale = Vec3(0.2f, 1.0f, 0.2f);
    spread->peakScale = Vec3(1.2f, 1.0f, 1.2f);
    spread->endScale = Vec3(0.0f, 1.0f, 0.0f);
    spread->grow = 0.15f;
    spread->hold = 3.0f;
    spread->fade = 0.8f;
    GameObject* burst = part(w, root, "spray", burstMesh(), spray, Vec3(0.0f, 0.9f, 0.0f));
    auto* pop = burst->addComponent<EffectMotion>();
    pop->startScale = Vec3(0.2f);
    pop->peakScale = Vec3(1.1f);
    pop->endScale = Vec3(0.0f);
    pop->grow = 0.12f;
    pop->fade = 0.3f;
    return root;
}

GameObject* buildTakeLoot(World& w) {
    static const MaterialRef spark = glow("take loot", Vec4(1.0f, 0.85f, 0.3f, 0.6f), BlendMode::Additive);
    static const MaterialRef ring = glow("take loot ring", Vec4(0.35f, 0.9f, 1.0f, 0.45f), BlendMode::Additive);
    static const MeshRef hoop = makeCylinder(1.0f, 0.08f, 24);
    GameObject* root = w.createObject("takeLoot");
    root->addComponent<destroy>()->time = 0.8f;
    GameObject* burst = part(w, root, "spark", burstMesh(), spark, Vec3(0.0f, 1.2f, 0.0f));
    auto* pop = burst->addComponent<EffectMotion>();
    pop->startScale = Vec3(0.3f);
    pop->peakScale = Vec3(0.9f);
    pop->endScale = Vec3(0.0f);
    pop->grow = 0.15f;
    pop->fade = 0.35f;
    pop->spinDegrees = 360.0f;
    GameObject* wave = part(w, root, "ring", hoop, ring, Vec3(0.0f, 0.3f, 0.0f));
    auto* grow = wave->addComponent<EffectMotion>();
    grow->startScale = Vec3(0.4f, 1.0f, 0.4f);
    grow->peakScale = Vec3(1.6f, 1.0f, 1.6f);
    // The ring goes on widening while its y shrinks to zero, so it thins out instead of closing
    // up.
    grow->endScale = Vec3(1.8f, 0.0f, 1.8f);
    grow->grow = 0.35f;
    grow->fade = 0.25f;
    grow->rise = Vec3(0.0f, 2.5f, 0.0f);
    return root;
}

}  // namespace

// The lambda holds its own copy of sounds, so the template can outlive the caller's reference.
Template pickupTemplate(const SoundsRef& sounds) {
    return [sounds](World& w) { return buildPickup(w, sounds); };
}

Template missileTemplate(const SoundsRef& sounds) {
    return [sounds](World& w) { return buildMissile(w, sounds); };
}

Template oilTemplate(const SoundsRef& sounds) {
    return [sounds](World& w) { return buildOil(w, sounds); };
}

std::vector<Template> zombieTemplates(const SoundsRef& sounds) {
    // The table is static because the templates read it after this function has returned; they
    // capture just sounds and i.
    static const ZombieLook looks[] = {
        {{0.45f, 0.62f, 0.38f, 1.0f}, {0.42f, 0.3f, 0.45f, 1.0f}, {0.25f, 0.28f, 0.38f, 1.0f}, 1.0f, 18.0f},
        {{0.55f, 0.6f, 0.45f, 1.0f}, {0.62f, 0.55f, 0.42f, 1.0f}, {0.32f, 0.22f, 0.16f, 1.0f}, 1.08f, 26.0f},
        {{0.38f, 0.5f, 0.42f, 1.0f}, {0.58f, 0.16f, 0.14f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, 0.92f, 12.0f},
    };
    std::vector<Template> out;
    // i picks the look and also goes into the names of the zombie and its materials. The limit has
    // to match the rows of the table.
    for (int i = 0; i < 3; ++i)
        out.push_back([sounds, i](World& w) { return buildZombie(w, looks[i], sounds, i); });
    return out;
}

Template bloodTemplate() {
    return [](World& w) { return buildBlood(w); };
}

Template takeLootTemplate() {
    return [](World& w) { return buildTakeLoot(w); };
}

CarAssetHooks raceCarHooks(const SoundsRef& sounds) {
    CarAssetHooks hooks;
    // carSounds takes the clips themselves, so a null sounds has to skip it. The missile and oil
    // templates accept the null and check it when they build.
    if (sounds) hooks.sounds = carSounds(*sounds);
    hooks.missile = missileTemplate(sounds);
    hooks.oil = oilTemplate(sounds);
    return hooks;
}

}  // namespace dh
