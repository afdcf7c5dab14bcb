/*
 * Sets each icon's opacity every frame from its distance above or below the centre.
 */
#include "race/roulette_window.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/image.h"

namespace dh {

float RouletteWindow::shown(float y, float place) {
    // With place 70, y = 35 gives 0.5. A place of 0 or less leaves icons opaque instead of
    // dividing by it.
    return place > 0.0f ? std::clamp(1.0f - std::fabs(y) / place, 0.0f, 1.0f) : 1.0f;
}

void RouletteWindow::lateUpdate() {
    for (GameObject* icon : icons) {
        if (!icon) continue;
        if (auto* image = icon->getComponent<Image>()) image->color.w = shown(icon->transform().localPosition().y, place);
    }
}

}  // namespace dh
