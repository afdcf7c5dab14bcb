// The power button's window onto the roulette: an icon shows in full at the centre and fades
// out toward the top and bottom places, so the three icons read as a wheel turning behind the
// button rather than a stack spilling over it. Runs after the roulette's moves of the frame.
#pragma once

#include <array>

#include "engine/component.h"

namespace dh {

class GameObject;

class RouletteWindow : public Component {
public:
    std::array<GameObject*, 3> icons{};  // scene: the roulette icons, children of the button
    float place = 70.0f;                 // scene: canvas units from the centre to the top or bottom place

    void lateUpdate() override;
    // How much of an icon shows `y` units from the centre: 1 there, 0 at a place and beyond.
    static float shown(float y, float place);
};

}  // namespace dh
