// The follow camera, in the race and in the garage: every physics step it turns toward `target`
// (a fraction dt * velocityAg of the remaining turn) and moves toward `point` (dt * velocity of
// the remaining distance). In a race it keeps out of the other cars: when one lies between the
// followed car and the camera, the camera comes forward to in front of it; so it does under a
// bridge deck that lies between them, so that it never rises through the deck.
#pragma once

#include "engine/component.h"

namespace dh {

class Transform;
class Rigidbody;

class Camera3th : public Component {
public:
    Transform* point = nullptr;   // where the camera should be
    Transform* target = nullptr;  // what it looks at
    float velocity = 10.0f;       // position follow rate, per second
    float velocityAg = 40.0f;     // rotation follow rate, per second
    const Rigidbody* followed = nullptr;  // the car followed (its own body never pushes the camera)

    // At `point`, looking at `target`, at once (a new car to follow).
    void snap();
    static constexpr float kCarClearance = 0.4f;  // units kept between the camera and another car
    static constexpr float kNearestPull = 3.0f;   // a car nearer the target than this moves nothing
    static constexpr float kOverhead = 1.5f;      // above the target: a surface hit this high is a deck

    void fixedUpdate() override;

private:
    void keepOutOfCars();
};

}  // namespace dh
