/*
 * Clamps the 3D pass scale and, on unload, copies the scene's values back from a freshly built
 * RenderSettings, so the defaults are written only once.
 */
#include "engine/render_model/render_settings.h"

#include <algorithm>

namespace dh {

void RenderSettings::setResolutionScale(float scale) {
    resolutionScale_ = std::clamp(scale, 0.25f, 1.0f);
}

void RenderSettings::sceneUnloading() {
    const RenderSettings defaults;
    sky = nullptr;
    clearColor = defaults.clearColor;
    ambientIntensity = defaults.ambientIntensity;
    fogStart = defaults.fogStart;
    fogEnd = defaults.fogEnd;
    floor = defaults.floor;
}

}  // namespace dh
