// Simple procedural motion driven by an Animator's parameters, for models without clips:
// a walk bobs and sways, a dance bounces and turns. The renderer adds the pose to the
// model's rest transform; the simulation never reads it.
#pragma once

#include "engine/math.h"

namespace dh {

class Animator;

struct ProceduralPose {
    Vec3 offset{0.0f, 0.0f, 0.0f};  // local units
    float headingDegrees = 0.0f;    // about the local up axis
    float rollDegrees = 0.0f;
};

// The pose for the parameters "walk" and "dance2" (the two motions the game uses).
ProceduralPose proceduralPose(const Animator& animator);

}  // namespace dh
