/*
 * Puts up the winner's stand as one tree of objects under a root that is placed and turned in the
 * world, so the positions of its children are local and move with it. While building, it hands the
 * race controller pointers to what it made: the Inventory, the two characters and the transforms
 * for the car, the camera and its target. Inventory has to exist before the characters, because
 * building them fills its lists.
 */
#include "content/race_scene/podium.h"

#include <string>
#include <vector>

#include "content/characters/character_model.h"
#include "content/mesh_shapes.h"
#include "content/showcase/showcase_models.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "race/admin_race.h"
#include "race/inventory.h"

namespace dh {
namespace {

// One character whose wardrobe the podium's Inventory dresses.
GameObject* character(World& w, GameObject* parent, const char* name, bool male, Inventory& inventory) {
    // The flag picks the pair of lists to fill, bodiesM and headsM or bodiesF and headsF, so the
    // Inventory needs one call of each kind.
    CharacterParts c = buildCharacter(w, parent, name, male);
    (male ? inventory.bodiesM : inventory.bodiesF) = c.bodies;
    (male ? inventory.headsM : inventory.headsF) = c.heads;
    return c.root;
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
        // Half the height lifts the step so that its foot rests at the root's level: the middle
        // one, 1.2 high, sits at x 0 and y 0.6 with its top at 1.2, where both characters stand.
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
