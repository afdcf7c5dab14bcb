// The follow camera, in the race and in the garage: every physics step it turns toward `target`
// (a fraction dt * velocityAg of the remaining turn) and moves toward `point` (dt * velocity of
// the remaining distance).
#pragma once

#include "engine/component.h"

namespace dh {

class Transform;

class Camera3th : public Component {
public:
    Transform* point = nullptr;   // where the camera should be
    Transform* target = nullptr;  // what it looks at
    float velocity = 10.0f;       // position follow rate, per second
    float velocityAg = 40.0f;     // rotation follow rate, per second

    void fixedUpdate() override;
};

}  // namespace dh
