// The 3D character of the podiums: legs and arms always shown, and the wardrobe as hidden parts,
// one object per body item (torsos) and per head item (face and hair), which the game shows by
// number. The male has a square shirt and flat-top hair, the female a rounded top and long hair.
#pragma once

#include <vector>

namespace dh {

class World;
class GameObject;

inline constexpr int kCharacterBodies = 26;
inline constexpr int kCharacterHeads = 30;

struct CharacterParts {
    GameObject* root = nullptr;      // standing on its local origin, facing +Z; hidden
    std::vector<GameObject*> bodies;  // kCharacterBodies, hidden
    std::vector<GameObject*> heads;   // kCharacterHeads, hidden
};

CharacterParts buildCharacter(World& world, GameObject* parent, const char* name, bool male);

}  // namespace dh
