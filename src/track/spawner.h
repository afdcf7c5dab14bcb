// A zombie spawner: each time it is switched on it tries, after 1.0 to 1.9 s, to create one zombie
// within 1 unit of itself (one time in three it stays empty); switched off, it kills its zombie.
// It holds at most one living zombie; dead ones stay as hidden children.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace dh {

class zombie;

class spawner : public Component {
public:
    std::vector<Template> zombies;  // scene: the zombie models it chooses from
    bool done = false;              // it has a living zombie
    dh::zombie* zombie = nullptr;   // its living zombie, or nullptr

    Routine create();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace dh
