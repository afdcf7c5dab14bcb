// Swings limbs while an Animator's boolean parameter is true: each limb turns about its local x
// axis (a hip or a shoulder) on a sine, with its own phase; at rest the limbs ease back and the
// body only sways a little. Presentation only, computed each frame from the virtual clock.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace dh {

class Animator;
class Transform;

class WalkCycle : public Component {
public:
    struct Limb {
        Transform* joint = nullptr;
        float phase = 0.0f;      // 0..1 of a stride
        float swing = 25.0f;     // degrees either way
        float restPitch = 0.0f;  // degrees about local x at rest (arms held out)
    };
    Animator* animator = nullptr;
    int parameter = 0;            // hashed name of the boolean, e.g. "walk"
    float stridesPerSecond = 1.2f;
    float swayDegrees = 4.0f;     // roll of the whole object, walking or not
    std::vector<Limb> limbs;

    void update() override;

private:
    bool atRest_ = false;  // the limbs stand at their rest pitch
};

}  // namespace dh
