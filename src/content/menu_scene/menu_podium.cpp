// The menu's 3D set: a lawn with trees under the sky, a round stage with the player's character
// beside the car place, the loot box and bag in front of it, and the follow camera with its five
// views (0 the podium, 1 the race car, 2 the character, 3 the box, 4 the bag).
#include <string>

#include "content/characters/character_model.h"
#include "content/menu_scene/menu_scene_parts.h"
#include "content/mesh_shapes.h"
#include "content/showcase/showcase_models.h"
#include "content/skies.h"
#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"
#include "content/sound_clips.h"
#include "menu/box.h"
#include "menu/main_menu.h"
#include "vehicles/camera3th.h"

namespace dh {
namespace {

constexpr float kStageTop = 0.4f;

GameObject* mesh(World& w, GameObject* parent, const std::string& name, const MeshRef& m, const Vec4& color,
                 const Vec3& at) {
    GameObject* o = addMeshChild(w, parent, name.c_str(), m, makeMaterial(name, color));
    o->transform().setLocalPosition(at);
    return o;
}

// A chest 1.6 m wide (shown at half size), with two bands and a lock plate.
GameObject* lootBox(World& w, const char* name, const Vec4& body, const Vec4& band) {
    GameObject* root = w.createObject(name);
    mesh(w, root, "chest", makeBox({1.6f, 1.0f, 1.1f}), body, {0, 0.5f, 0});
    mesh(w, root, "lid", makeBox({1.7f, 0.36f, 1.2f}), body * Vec4(0.85f, 0.85f, 0.85f, 1.0f), {0, 1.18f, 0});
    for (float x : {-0.45f, 0.45f}) mesh(w, root, "band", makeBox({0.16f, 1.4f, 1.24f}), band, {x, 0.7f, 0});
    mesh(w, root, "plate", makeBox({0.3f, 0.3f, 0.06f}), band, {0, 0.9f, -0.62f});
    return root;
}

GameObject* lootBag(World& w) {
    GameObject* root = w.createObject("bag");
    const Vec4 cloth{0.62f, 0.42f, 0.24f, 1.0f};
    mesh(w, root, "sack", makeCapsule(0.62f, 1.3f), cloth, {0, 0.62f, 0});
    mesh(w, root, "neck", makeCylinder(0.22f, 0.3f), cloth * Vec4(0.8f, 0.8f, 0.8f, 1.0f), {0, 1.32f, 0});
    mesh(w, root, "tie", makeCylinder(0.26f, 0.08f), {0.9f, 0.2f, 0.2f, 1.0f}, {0, 1.25f, 0});
    mesh(w, root, "top", makeCone(0.34f, 0.3f), cloth, {0, 1.45f, 0});
    return root;
}

// Bright bits that burst from an opened box or bag; hidden until then.
GameObject* confetti(World& w, const char* name, const Vec3& at) {
    GameObject* root = w.createObject(name);
    root->transform().setPosition(at);
    const Vec4 colors[4] = {{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * 2.39996f;  // golden angle: an even spread
        const float r = 0.4f + 0.05f * static_cast<float>(i);
        GameObject* bit = mesh(w, root, "bit" + std::to_string(i), makeBox(Vec3(0.08f, 0.08f, 0.02f)), colors[i % 4],
                               {std::cos(a) * r, 0.6f + 0.07f * static_cast<float>(i), std::sin(a) * r * 0.5f});
        bit->transform().setLocalEulerAngles({static_cast<float>(i * 37 % 360), static_cast<float>(i * 53 % 360), 0});
    }
    root->setActive(false);
    return root;
}

Transform* spot(World& w, GameObject* parent, const std::string& name, const Vec3& at) {
    GameObject* o = w.createObject(name, parent);
    o->transform().setPosition(at);
    return &o->transform();
}

}  // namespace

void buildMenuPodium(World& w, MainMenu& m, const SoundClips* sounds) {
    GameObject* sun = w.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    if (auto* settings = w.system<RenderSettings>()) applySky(skyPreset(SkyKind::ClearDay), *settings, light);

    auto grass = makeMaterial("grass", Vec4(1.0f));
    grass->texture = makeGrassSprite();
    grass->textureScale = {60.0f, 60.0f};
    addMeshChild(w, nullptr, "Ground", makePlane({300.0f, 300.0f}), grass)->setTag("bottom");

    GameObject* stage = w.createObject("Stage");
    mesh(w, stage, "base", makeCylinder(4.7f, kStageTop * 0.5f, 48), {0.16f, 0.17f, 0.2f, 1.0f}, {0, kStageTop * 0.25f, 0});
    mesh(w, stage, "top", makeCylinder(4.4f, kStageTop * 0.5f, 48), {0.55f, 0.57f, 0.62f, 1.0f}, {0, kStageTop * 0.75f, 0});
    mesh(w, stage, "ring", makeCylinder(4.5f, 0.05f, 48), {1.0f, 0.55f, 0.1f, 1.0f}, {0, kStageTop + 0.005f, 0});
    mesh(w, stage, "inner", makeCylinder(4.35f, 0.06f, 48), {0.55f, 0.57f, 0.62f, 1.0f}, {0, kStageTop + 0.01f, 0});
    const struct {
        float x, z, height;
    } trees[] = {{-16, 16, 9}, {-9, 24, 11}, {3, 28, 10}, {14, 22, 12}, {22, 12, 9}, {-26, 8, 10}, {28, 2, 11},
                 {-30, 22, 12}, {9, 36, 13}};
    for (const auto& t : trees) buildTree(w, t.height)->transform().setPosition({t.x, 0.0f, t.z});
    for (float x : {-5.5f, 5.5f}) buildTrafficCone(w)->transform().setPosition({x, 0.0f, -4.5f});

    // The character on the left of the stage, facing the camera; both models, one shown.
    const struct {
        bool isMale;
        const char* name;
    } figures[] = {{true, "male"}, {false, "female"}};
    for (const auto& f : figures) {
        CharacterParts c = buildCharacter(w, stage, f.name, f.isMale);
        c.root->transform().setPosition({-1.9f, kStageTop, 0.9f});
        c.root->transform().setEulerAngles({0.0f, 190.0f, 0.0f});
        auto& heads = f.isMale ? m.headsMasculine : m.headsFemenine;
        auto& bodies = f.isMale ? m.bodiesMasculine : m.bodiesFemenine;
        for (std::size_t i = 0; i < heads.size() && i < c.heads.size(); ++i) heads[i] = c.heads[i];
        for (std::size_t i = 0; i < bodies.size() && i < c.bodies.size(); ++i) bodies[i] = c.bodies[i];
        (f.isMale ? m.male : m.female) = c.root;
        // Until a profile dresses them: the first items, and the male shown, as a new player races.
        c.heads[0]->setActive(true);
        c.bodies[0]->setActive(true);
        c.root->setActive(f.isMale);
    }

    GameObject* place = w.createObject("carPlace", stage);
    place->transform().setPosition({1.3f, kStageTop, 0.3f});
    place->transform().setEulerAngles({0.0f, 215.0f, 0.0f});
    m.carPlace = &place->transform();

    // The loot stands in front of the stage at the sizes the menu resets them to.
    GameObject* boxes = w.createObject("loot");
    m.boxPlace = spot(w, boxes, "boxPlace", {-0.6f, kStageTop, -2.3f});
    m.boxPlace->setEulerAngles({0.0f, 20.0f, 0.0f});
    m.box1 = lootBox(w, "box1", {0.8f, 0.42f, 0.14f, 1.0f}, {1.0f, 0.82f, 0.3f, 1.0f});
    m.box2 = lootBox(w, "box2", {0.42f, 0.18f, 0.66f, 1.0f}, {1.0f, 0.78f, 0.2f, 1.0f});
    for (GameObject* b : {m.box1, m.box2}) {
        b->transform().setPosition(m.boxPlace->position());
        b->transform().setRotation(m.boxPlace->rotation());
        b->transform().setLocalScale(Vec3(0.5f));
        auto* box = b->addComponent<Box>();
        box->p0 = spot(w, boxes, b->name() + "p0", m.boxPlace->position());
        if (sounds) {
            box->hitSound = sounds->crash;
            box->openSound = sounds->pickup;
        }
        b->setActive(false);
    }
    m.bag = lootBag(w);
    m.bag->transform().setPosition({3.5f, kStageTop, -1.7f});
    m.bag->transform().setLocalScale(Vec3(0.7f));
    if (sounds) m.bag->addComponent<Bag>()->openSound = sounds->pickup;
    else m.bag->addComponent<Bag>();
    m.bag->setActive(false);
    m.confetiBox = confetti(w, "confetiBox", m.boxPlace->position());
    m.confetiBag = confetti(w, "confetiBag", m.bag->transform().position());

    // Views: where the camera stands and what it looks at.
    GameObject* views = w.createObject("views");
    const struct {
        Vec3 point, target;
    } view[MainMenu::kViews] = {
        {{-1.0f, 3.4f, -9.5f}, {-0.8f, 1.1f, 0.0f}},    // 0 the podium: car and character
        {{3.6f, 2.8f, -8.2f}, {-0.9f, 0.6f, -0.3f}},    // 1 the race car
        {{-1.3f, 1.7f, -3.1f}, {-2.8f, 1.35f, 0.75f}},  // 2 the character
        {{-0.1f, 1.6f, -5.4f}, {-0.6f, 0.7f, -2.3f}},   // 3 the box
        {{4.0f, 1.7f, -5.0f}, {3.5f, 0.9f, -1.7f}},     // 4 the bag
    };
    for (int i = 0; i < MainMenu::kViews; ++i) {
        m.points[static_cast<std::size_t>(i)] = spot(w, views, "point" + std::to_string(i), view[i].point);
        m.targets[static_cast<std::size_t>(i)] = spot(w, views, "target" + std::to_string(i), view[i].target);
    }

    GameObject* eye = w.createObject("camera");
    auto* cam = eye->addComponent<Camera>();
    cam->fieldOfView = 45.0f;
    eye->transform().setPosition(view[0].point);
    eye->transform().lookAt(view[0].target);
    m.camera = eye->addComponent<Camera3th>();
    m.camera->point = m.points[0];
    m.camera->target = m.targets[0];
    m.camera->setEnabled(false);  // the menu starts it with the synchronised profile
}

}  // namespace dh
