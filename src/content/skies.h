// The five skies of the track scenes, each with the sun and ambient light that belong to it.
// Track scenes pick one by number (skyForTrack); applying a sky sets the scene's render
// settings and its light together, so the colours agree.
#pragma once

#include <array>
#include <string>

#include "engine/math.h"
#include "engine/render_model/sky_material.h"

namespace dh {

class RenderSettings;
class Light;

enum class SkyKind { ClearDay, Sunset, Overcast, Dusk, DesertHaze };
inline constexpr int kSkyCount = 5;

struct SkyPreset {
    SkyRef sky;
    Vec3 sunEuler{50.0f, 30.0f, 0.0f};  // the light's Euler angles (pitch down, heading)
    Vec3 sunColor{1.0f};
    float sunIntensity = 1.0f;
    float ambient = 0.45f;
    float fogStart = 80.0f;
    float fogEnd = 400.0f;
};

// Made once per call; cheap.
SkyPreset skyPreset(SkyKind kind);
// Five skies that share the light of `kind`: its own and four with more or fewer clouds and a
// warmer or cooler horizon, so a race may draw any of them without relighting the scene.
std::array<SkyRef, 5> skyVariants(SkyKind kind);
// Tracks cycle through the five skies.
SkyKind skyForTrack(int trackNumber);
// Sets the sky, ambient and fog; turns the light (if any) to the sun and colours it.
void applySky(const SkyPreset& preset, RenderSettings& settings, Light* sun);

}  // namespace dh
