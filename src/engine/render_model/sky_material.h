// A procedural sky: a vertical gradient (zenith, horizon, ground), a sun disc in the direction the
// scene's light comes from, and a layer of clouds. The ambient light and the fog take their
// colours from it, so a scene that swaps skies relights itself.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"

namespace dh {

struct SkyMaterial {
    std::string name;
    Vec3 zenith{0.25f, 0.45f, 0.85f};   // straight up
    Vec3 horizon{0.75f, 0.85f, 0.95f};  // at eye level; also the fog colour
    Vec3 ground{0.35f, 0.33f, 0.30f};   // below the horizon, and the ambient from below
    Vec3 sunColor{1.0f, 0.95f, 0.8f};
    float sunSize = 0.03f;              // angular radius of the disc, radians
    Vec3 cloudColor{1.0f, 1.0f, 1.0f};
    float cloudCover = 0.4f;            // 0 clear .. 1 overcast
    float horizonSharpness = 3.0f;      // higher keeps the horizon colour in a thinner band
};

using SkyRef = std::shared_ptr<const SkyMaterial>;

}  // namespace dh
