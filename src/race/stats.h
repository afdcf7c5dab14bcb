// Data of a car model shown in the menu's garage: where the menu camera sits, what it looks at,
// and the name label over the model.
#pragma once

#include "engine/component.h"

namespace dh {

class Transform;
class TextLabel;

class Stats : public Component {
public:
    Transform* point = nullptr;   // camera position for this model
    Transform* target = nullptr;  // camera look-at point
    TextLabel* name = nullptr;    // label over the model
};

}  // namespace dh
