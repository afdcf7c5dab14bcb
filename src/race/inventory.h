// The wardrobe of a podium character: one object per body and head item, all hidden at first.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace dh {

class GameObject;

class Inventory : public Component {
public:
    std::vector<GameObject*> bodiesM;  // 26
    std::vector<GameObject*> bodiesF;  // 26
    std::vector<GameObject*> headsM;   // 30
    std::vector<GameObject*> headsF;   // 30

    void awake() override;  // hides every part
    // Shows body `body` and head `head` of the male set when gender is "m", else of the female
    // set. Nothing is hidden; an index outside its set is skipped.
    void active(int body, int head, const std::string& gender);
};

}  // namespace dh
