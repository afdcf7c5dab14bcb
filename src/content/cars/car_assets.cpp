#include "content/cars/car_assets.h"

#include <memory>
#include <string>
#include <vector>

#include "content/cars/car_mesh.h"
#include "content/sound_clips.h"
#include "engine/animation/effect_motion.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "race/stats.h"
#include "vehicles/car_ai.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_variables.h"
#include "vehicles/objetive.h"
#include "vehicles/wheel.h"

namespace dh {
namespace {

// Shared per car number: meshes and paint are immutable once made, so every instance uses them.
struct CarKit {
    CarDesign design;
    CarLayout layout;
    CarMeshes meshes;
    MaterialRef paint, glass, trim, tyre;
};

const CarKit& kit(int number) {
    static std::vector<std::unique_ptr<CarKit>> kits(kCarCount);
    auto& k = kits[static_cast<std::size_t>(number)];
    if (!k) {
        k = std::make_unique<CarKit>();
        k->design = carDesigns()[static_cast<std::size_t>(number)];
        k->layout = carLayout(k->design.look);
        k->meshes = buildCarMeshes(k->design.look);
        k->paint = makeMaterial("paint " + std::to_string(number), k->design.look.paint);
        k->glass = makeMaterial("glass", Vec4(0.12f, 0.16f, 0.22f, 1.0f));
        k->trim = makeMaterial("trim", k->design.look.trim);
        k->tyre = makeMaterial("tyre", Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    }
    return *k;
}

// Suspension: per kilogram of body mass, so every weight rides the same; the sag is where four
// springs hold the car at rest (g / (4 x stiffness)).
constexpr float kSuspensionRest = 0.35f;
constexpr float kSuspensionStiffness = 25.0f;
constexpr float kRestSag = 9.81f / (4.0f * kSuspensionStiffness);

const MaterialRef& burnt() {
    static const MaterialRef m = makeMaterial("burnt", Vec4(0.04f, 0.04f, 0.04f, 1.0f));
    return m;
}

MaterialRef effect(const char* name, const Vec4& color, BlendMode blend) {
    auto m = makeMaterial(name, color, false);
    m->blend = blend;
    return m;
}

GameObject* child(World& w, GameObject* parent, const char* name, const Vec3& at = Vec3(0.0f)) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setLocalPosition(at);
    return o;
}

MeshRenderer* draw(GameObject* o, const MeshRef& mesh, const MaterialRef& material, bool tappable = true) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    r->tappable = tappable;
    return r;
}

// The look shared by the race car and the display model: body parts and the wheel visuals.
struct Visuals {
    MeshRenderer* body = nullptr;
    GameObject* wheels = nullptr;
    std::vector<GameObject*> wheel;
};

Visuals buildVisuals(World& w, GameObject* root, const CarKit& k) {
    Visuals v;
    v.body = draw(child(w, root, "body"), k.meshes.body, k.paint);
    if (!k.meshes.cabin->vertices.empty()) draw(child(w, root, "cabin"), k.meshes.cabin, k.glass);
    draw(child(w, root, "trim"), k.meshes.trim, k.trim);
    v.wheels = child(w, root, "wheels");
    for (int i = 0; i < 4; ++i) {
        GameObject* wh = child(w, v.wheels, ("wheel" + std::to_string(i)).c_str(), k.layout.wheels[i]);
        draw(wh, k.meshes.wheel, k.tyre);
        v.wheel.push_back(wh);
    }
    return v;
}

GameObject* buildRaceCar(World& w, int number, bool player, const CarAssetHooks& hooks) {
    const CarKit& k = kit(number);
    const CarLayout& L = k.layout;
    const CarDriving drive = carDriving(number);
    const CarSounds& s = hooks.sounds;

    GameObject* root = w.createObject((player ? "carPlayer" : "carAI") + std::to_string(number));
    root->setTag("Car");
    auto* car = root->addComponent<CarVariables>();
    car->setEnabled(false);  // the race enables it at the release
    auto* ai = root->addComponent<CarAI>();
    ai->setEnabled(false);
    auto* pc = root->addComponent<CarController>();
    pc->setEnabled(false);

    const Visuals v = buildVisuals(w, root, k);
    car->bodyRenderers.push_back(v.body);
    car->wheels = v.wheels;
    for (GameObject* wh : v.wheel) wh->addComponent<wheel>()->carVar = car;

    // The body: one solid box on the root (the gates and the finish line look for the "Car"
    // tag on the collider's own object), its centre of mass on the ground under the car, which
    // keeps it on its wheels.
    auto* body = root->addComponent<Rigidbody>();
    body->setMass(drive.mass);
    body->setAngularDrag(0.3f);
    auto* hull = root->addComponent<BoxCollider>();
    hull->setSize(L.bodySize);
    hull->setCenter(L.bodyCenter);
    hull->setFriction(0.3f);
    car->rigidBody = body;
    ai->rigidBody = body;
    pc->rigidBody = body;
    WheelCollider* axle[4];
    for (int i = 0; i < 4; ++i) {
        auto* wc = root->addComponent<WheelCollider>();
        wc->radius = L.wheelRadius;
        wc->suspensionRestLength = kSuspensionRest;
        wc->suspensionStiffness = kSuspensionStiffness;
        // Mounted so that the wheel centre sits at its visual's height with the car at rest.
        wc->center = L.wheels[i] + Vec3(0.0f, kSuspensionRest - kRestSag, 0.0f);
        axle[i] = wc;
    }
    ai->frontLeftWheel = pc->frontLeftWheel = axle[0];
    ai->frontRightWheel = pc->frontRightWheel = axle[1];

    // Hit box: a little larger than the body, so a missile meets it before the body. The front
    // ray origin sits inside it (and inside the body): rays from inside a shape do not see it,
    // so the car's own rays never report the car.
    GameObject* hit = child(w, root, "hitbox", L.bodyCenter);
    hit->setTag("shot");
    hit->addComponent<objetive>()->carVar = car;
    auto* hitBox = hit->addComponent<BoxCollider>();
    hitBox->setSize(L.bodySize + Vec3(0.3f));
    hitBox->setTrigger(true);

    const float hl = L.length / 2.0f;
    // The front ray origin ahead of the centre, but far enough back that the 4 m oil ray still
    // reaches past the rear bumper.
    car->rayOrigin1 = &child(w, root, "rayOrigin1", Vec3(0.0f, L.bodyCenter.y, 0.25f * hl))->transform();
    car->rayOrigin2 = &child(w, root, "rayOrigin2", Vec3(0.0f, 0.2f, 0.0f))->transform();
    car->cameraPoint = &child(w, root, "cameraPoint", Vec3(0.0f, L.roof + 2.2f, -hl - 5.5f))->transform();
    car->cameraTarget = &child(w, root, "cameraTarget", Vec3(0.0f, L.bodyTop, hl + 2.0f))->transform();
    GameObject* missile = child(w, root, "missileSpawner", Vec3(0.0f, L.bodyTop + 0.2f, hl + 1.2f));
    missile->transform().setLocalEulerAngles(Vec3(0.0f, 270.0f, 0.0f));  // local +x = car forward
    car->missileSpawner = &missile->transform();
    car->oilSpawner = &child(w, root, "oilSpawner", Vec3(0.0f, 0.05f, -hl - 1.2f))->transform();
    car->Missile = hooks.missile;
    car->Oil = hooks.oil;

    // Effects, hidden until the car state shows them.
    GameObject* boom = child(w, root, "explosion", Vec3(0.0f, L.bodyTop, 0.0f));
    boom->transform().setLocalScale(Vec3(1.3f));
    draw(boom, k.meshes.burst, effect("explosion", Vec4(1.0f, 0.55f, 0.1f, 0.9f), BlendMode::Additive), false);
    GameObject* flame1 = child(w, root, "turbo1", Vec3(0.0f, L.bodyCenter.y - 0.1f, -hl - 0.05f));
    draw(flame1, k.meshes.flame, effect("boost flame", Vec4(1.0f, 0.6f, 0.15f, 0.9f), BlendMode::Additive), false);
    GameObject* flame2 = child(w, root, "turbo2", Vec3(0.0f, L.bodyCenter.y - 0.1f, -hl - 0.05f));
    flame2->transform().setLocalScale(Vec3(1.6f, 1.6f, 2.2f));
    draw(flame2, k.meshes.flame, effect("turbo flame", Vec4(0.3f, 0.6f, 1.0f, 0.9f), BlendMode::Additive), false);
    GameObject* stars = child(w, root, "stuned", Vec3(0.0f, L.roof + 0.4f, 0.0f));
    draw(stars, k.meshes.stars, effect("stun", Vec4(1.0f, 0.92f, 0.2f, 1.0f), BlendMode::Opaque), false);
    stars->addComponent<EffectMotion>()->spinDegrees = 240.0f;  // the stars circle over a spun-out car
    for (GameObject* fx : {boom, flame1, flame2, stars}) fx->setActive(false);
    car->explosion = boom;
    car->turbo1 = flame1;
    car->turbo2 = flame2;
    car->stuned = stars;

    GameObject* label = child(w, root, "label");
    auto* text = label->addComponent<TextLabel>();
    text->offset = Vec3(0.0f, L.roof + 0.9f, 0.0f);
    car->name = text;

    // Sound: one-shots, the engine loop (the player's car only plays it) and the tyre squeal.
    car->audioSourceCar = root->addComponent<AudioSource>();
    car->audioSourceMotor = root->addComponent<AudioSource>();
    auto* squeal = root->addComponent<AudioSource>();
    car->motorSound = s.motor;
    car->acelerateSound = s.boost;
    car->fire1Sound = s.turboShort;
    car->fire2Sound = s.turboLong;
    car->fallSound = s.landing;
    car->crashSound = s.crash;
    car->explosionSound = s.explosion;
    pc->wheelsSound = s.squeal;
    pc->audioSourceWheels = squeal;

    car->materialNormal = k.paint;
    car->materialBlack = burnt();
    car->player = player;
    car->maxVelocity = drive.maxVelocity;
    car->AngVelocity = drive.AngVelocity;
    car->escalateAV = drive.escalateAV;
    car->help = drive.help;
    car->error = drive.error;
    // Until its first section gate the car steers with its own strength and no corridor pulls
    // its heading (0..360 reaches no heading); a gate at the start line replaces both at once.
    car->typeCurve = 1.0f;
    car->angleMin = 0.0f;
    car->angleMax = 360.0f;
    ai->motorForce = drive.motorForce;
    pc->motorForce = drive.motorForce;
    pc->maxAngular = drive.maxAngular;
    return root;
}

GameObject* buildModel(World& w, int number) {
    const CarKit& k = kit(number);
    const CarLayout& L = k.layout;
    GameObject* root = w.createObject("carModel" + std::to_string(number));
    buildVisuals(w, root, k);
    auto* stats = root->addComponent<Stats>();
    // Beside the car on its right; the menu shifts them 4 and 6 m left, and its options preview
    // then adds the race's camera distance behind and above: a chase view with the car to the
    // right of the screen's middle, clear of the options panel.
    stats->point = &child(w, root, "point", Vec3(3.0f, L.roof, 0.0f))->transform();
    stats->target = &child(w, root, "target", Vec3(4.0f, L.bodyTop * 0.8f, 0.0f))->transform();
    auto* text = child(w, root, "label")->addComponent<TextLabel>();
    text->offset = Vec3(0.0f, L.roof + 0.9f, 0.0f);
    stats->name = text;
    return root;
}

}  // namespace

CarSounds carSounds(const SoundClips& clips) {
    CarSounds s;
    s.motor = clips.engineLoop;
    s.boost = clips.pickup;
    s.turboShort = clips.missile;
    s.turboLong = clips.missile;
    s.landing = clips.crash;
    s.crash = clips.crash;
    s.explosion = clips.explosion;
    s.squeal = clips.squeal;
    return s;
}

AssetRef carAiRef(int number) { return "car/ai/" + std::to_string(number); }
AssetRef carPlayerRef(int number) { return "car/player/" + std::to_string(number); }
AssetRef carModelRef(int number) { return "car/model/" + std::to_string(number); }

Template raceCarTemplate(int number, bool player, const CarAssetHooks& hooks) {
    return [number, player, hooks](World& w) { return buildRaceCar(w, number, player, hooks); };
}

Template carModelTemplate(int number) {
    return [number](World& w) { return buildModel(w, number); };
}

void registerCarAssets(AssetCatalog& catalog, const CarAssetHooks& hooks) {
    for (int n = 0; n < kCarCount; ++n) {
        catalog.addModel(carAiRef(n), raceCarTemplate(n, false, hooks));
        catalog.addModel(carPlayerRef(n), raceCarTemplate(n, true, hooks));
        catalog.addModel(carModelRef(n), carModelTemplate(n));
    }
}

}  // namespace dh
