#include "content/race_scene/podium.h"

#include <string>
#include <vector>

#include "content/characters/character_colors.h"
#include "content/mesh_shapes.h"
#include "content/showcase/showcase_models.h"
#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "race/inventory.h"

namespace dh {
namespace {

GameObject* part(World& w, GameObject* parent, const std::string& name, const MeshRef& mesh, const Vec4& color,
                 const Vec3& at) {
    GameObject* o = addMeshChild(w, parent, name.c_str(), mesh, makeMaterial(name, color));
    o->transform().setLocalPosition(at);
    return o;
}

// One character: legs and arms always shown; torsos (bodies) and heads are the wardrobe.
GameObject* character(World& w, GameObject* parent, const char* name, bool male, Inventory& inventory) {
    GameObject* root = w.createObject(name, parent);
    root->addComponent<Animator>();
    const float shoulders = male ? 0.62f : 0.52f;
    const Vec4 skin = skinColor();
    part(w, root, "legs", makeBox(Vec3(shoulders * 0.8f, 0.9f, 0.3f)), legsColor(), {0, 0.45f, 0});
    part(w, root, "armL", makeCapsule(0.09f, 0.75f), skin, {-shoulders * 0.5f - 0.1f, 1.25f, 0});
    part(w, root, "armR", makeCapsule(0.09f, 0.75f), skin, {shoulders * 0.5f + 0.1f, 1.25f, 0});
    std::vector<GameObject*>& bodies = male ? inventory.bodiesM : inventory.bodiesF;
    std::vector<GameObject*>& heads = male ? inventory.headsM : inventory.headsF;
    const MeshRef torso = male ? makeBox(Vec3(shoulders, 0.7f, 0.34f)) : makeCapsule(0.28f, 0.75f);
    for (int b = 0; b < kPodiumBodies; ++b) {
        GameObject* o = part(w, root, "body" + std::to_string(b), torso, bodyColor(b), {0, 1.25f, 0});
        o->setActive(false);
        bodies.push_back(o);
    }
    const MeshRef face = makeBox(Vec3(0.32f, 0.36f, 0.32f));
    const MeshRef hair = male ? makeBox(Vec3(0.34f, 0.1f, 0.34f)) : makeCapsule(0.2f, 0.5f);
    for (int h = 0; h < kPodiumHeads; ++h) {
        GameObject* head = w.createObject("head" + std::to_string(h), root);
        head->transform().setLocalPosition({0, 1.82f, 0});
        part(w, head, "face", face, skin, Vec3(0.0f));
        part(w, head, "hair", hair, hairColor(h), male ? Vec3(0, 0.2f, 0) : Vec3(0, 0.05f, -0.1f));
        head->setActive(false);
        heads.push_back(head);
    }
    root->setActive(false);
    return root;
}

}  // namespace

void buildPodium(World& w, adminRace& race, const Vec3& at, float heading) {
    GameObject* root = w.createObject("Podium");
    root->transform().setPosition(at);
    root->transform().setEulerAngles(Vec3(0.0f, heading, 0.0f));
    const MaterialRef stand = makeMaterial("podium", Vec4(0.92f, 0.92f, 0.95f, 1.0f));
    // Places 2, 1, 3 from left to right; the winner's step in the middle.
    const float heights[3] = {0.8f, 1.2f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        GameObject* step = addMeshChild(w, root, ("step" + std::to_string(i)).c_str(), makeBox(Vec3(2.0f, heights[i], 2.0f)), stand);
        step->transform().setLocalPosition(Vec3(-2.0f + 2.0f * static_cast<float>(i), 0.5f * heights[i], 0.0f));
    }
    auto* inventory = root->addComponent<Inventory>();
    race.inventory = inventory;
    GameObject* male = character(w, root, "pjMale", true, *inventory);
    GameObject* female = character(w, root, "pjFemale", false, *inventory);
    for (GameObject* c : {male, female}) {
        c->transform().setLocalPosition(Vec3(0.0f, heights[1], 0.0f));
        c->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // facing the camera
    }
    race.pjMale = male;
    race.pjFemale = female;

    GameObject* car = w.createObject("positionCarWin", root);
    car->transform().setLocalPosition(Vec3(4.2f, 0.0f, -1.0f));
    car->transform().setLocalEulerAngles(Vec3(0.0f, 220.0f, 0.0f));
    race.positionCarWin = &car->transform();

    GameObject* eye = w.createObject("PointWin", root);
    eye->transform().setLocalPosition(Vec3(1.4f, 2.4f, -8.0f));
    race.PointWin = &eye->transform();
    GameObject* look = w.createObject("TargetWin", root);
    look->transform().setLocalPosition(Vec3(1.0f, 1.6f, 0.0f));
    race.TargetWin = &look->transform();
}

}  // namespace dh
