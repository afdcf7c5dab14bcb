/*
 * Builds a blocky figure from boxes and capsules under one root object. buildCharacter places the
 * limbs once, then makes the torsos and heads as alternatives at the same spot and hides them, so
 * a caller picks a look by activating one entry of each list. The lists are filled in item order,
 * so an index is the item number used for the colour.
 */
#include "content/characters/character_model.h"

#include <string>

#include "content/characters/character_colors.h"
#include "content/mesh_shapes.h"
#include "content/showcase/showcase_models.h"
#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {
namespace {

GameObject* part(World& w, GameObject* parent, const std::string& name, const MeshRef& mesh, const Vec4& color,
                 const Vec3& at) {
    GameObject* o = addMeshChild(w, parent, name.c_str(), mesh, makeMaterial(name, color));
    o->transform().setLocalPosition(at);
    return o;
}

}  // namespace

CharacterParts buildCharacter(World& w, GameObject* parent, const char* name, bool male) {
    CharacterParts c;
    c.root = w.createObject(name, parent);
    c.root->addComponent<Animator>();
    // Drives the leg width and the arm offset too: 0.62 puts the arms at 0.31 + 0.1 = 0.41 either
    // side, just clear of the square torso.
    const float shoulders = male ? 0.62f : 0.52f;
    const Vec4 skin = skinColor();
    // A 0.9 high box centred at 0.45 spans 0 to 0.9, which puts the feet on the root's origin.
    part(w, c.root, "legs", makeBox(Vec3(shoulders * 0.8f, 0.9f, 0.3f)), legsColor(), {0, 0.45f, 0});
    part(w, c.root, "armL", makeCapsule(0.09f, 0.75f), skin, {-shoulders * 0.5f - 0.1f, 1.25f, 0});
    part(w, c.root, "armR", makeCapsule(0.09f, 0.75f), skin, {shoulders * 0.5f + 0.1f, 1.25f, 0});
    const MeshRef torso = male ? makeBox(Vec3(shoulders, 0.7f, 0.34f)) : makeCapsule(0.28f, 0.75f);
    for (int b = 0; b < kCharacterBodies; ++b) {
        GameObject* o = part(w, c.root, "body" + std::to_string(b), torso, bodyColor(b), {0, 1.25f, 0});
        // Hidden one by one, so activating the root later does not show the torsos on top of each
        // other.
        o->setActive(false);
        c.bodies.push_back(o);
    }
    const MeshRef face = makeBox(Vec3(0.32f, 0.36f, 0.32f));
    const MeshRef hair = male ? makeBox(Vec3(0.34f, 0.1f, 0.34f)) : makeCapsule(0.2f, 0.5f);
    // Eyes and mouth on the face's front (+Z), so the figure reads as facing whoever looks at it.
    const MeshRef eye = makeBox(Vec3(0.05f, 0.06f, 0.02f));
    const MeshRef mouth = makeBox(Vec3(0.12f, 0.025f, 0.02f));
    const Vec4 eyeColor{0.12f, 0.1f, 0.1f, 1.0f};
    const Vec4 mouthColor{0.55f, 0.22f, 0.2f, 1.0f};
    for (int h = 0; h < kCharacterHeads; ++h) {
        GameObject* head = w.createObject("head" + std::to_string(h), c.root);
        head->transform().setLocalPosition({0, 1.82f, 0});
        GameObject* faceBox = part(w, head, "face", face, skin, Vec3(0.0f));
        // The face's front lies at z = 0.16. A 0.02 thick feature centred at 0.165 sinks in
        // slightly and stands out by 0.015, so the two surfaces never coincide.
        part(w, faceBox, "eyeL", eye, eyeColor, {-0.075f, 0.04f, 0.165f});
        part(w, faceBox, "eyeR", eye, eyeColor, {0.075f, 0.04f, 0.165f});
        part(w, faceBox, "mouth", mouth, mouthColor, {0.0f, -0.08f, 0.165f});
        part(w, head, "hair", hair, hairColor(h), male ? Vec3(0, 0.2f, 0) : Vec3(0, 0.05f, -0.1f));
        head->setActive(false);
        c.heads.push_back(head);
    }
    c.root->setActive(false);
    return c;
}

}  // namespace dh
