/*
 * Turns a sky kind or track number into a sky material with matching light, ambient and fog, and
 * writes that set into a scene. A number goes through skyForTrack to a kind, skyPreset builds the
 * numbers for it, and applySky copies them to the render settings and the light. skyVariants
 * starts from the same preset but hands back materials alone, so swapping one in leaves light and
 * fog as applySky set them. Nothing is cached: each skyPreset call builds its own material.
 */
#include "content/skies.h"

#include <algorithm>
#include <memory>

#include "engine/game_object.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"

namespace dh {

// Cases set just what differs from the defaults. ClearDay keeps the preset's fog of 80 to 400 and
// the material's own disc, cloud colour and sharpness, so changing those defaults changes that sky
// too. A value outside the enum matches no case and yields the defaults with a fresh material.
SkyPreset skyPreset(SkyKind kind) {
    auto sky = std::make_shared<SkyMaterial>();
    SkyPreset p;
    switch (kind) {
        case SkyKind::ClearDay:
            sky->name = "clear day";
            sky->zenith = {0.16f, 0.38f, 0.80f};
            sky->horizon = {0.68f, 0.82f, 0.95f};
            sky->ground = {0.36f, 0.38f, 0.30f};
            sky->cloudCover = 0.35f;
            p.sunEuler = {50.0f, 30.0f, 0.0f};
            p.sunColor = {1.0f, 0.96f, 0.88f};
            p.sunIntensity = 1.0f;
            p.ambient = 0.5f;
            break;
        case SkyKind::Sunset:
            sky->name = "sunset";
            sky->zenith = {0.20f, 0.22f, 0.48f};
            sky->horizon = {0.98f, 0.58f, 0.30f};
            sky->ground = {0.42f, 0.32f, 0.28f};
            sky->sunColor = {1.0f, 0.75f, 0.45f};
            sky->sunSize = 0.05f;
            sky->cloudColor = {1.0f, 0.70f, 0.55f};
            sky->cloudCover = 0.3f;
            sky->horizonSharpness = 2.0f;
            // Low and warm, but high enough and with enough fill from the sky that a car's paint
            // reads as its colour rather than a dark shape against the glow.
            p.sunEuler = {24.0f, 250.0f, 0.0f};
            p.sunColor = {1.0f, 0.82f, 0.62f};
            p.sunIntensity = 1.2f;
            p.ambient = 0.8f;
            p.fogStart = 60.0f;
            p.fogEnd = 320.0f;
            break;
        // The weakest light of the five, and the ambient of 0.75 outweighs its 0.55, which
        // flattens shading. Its fog also starts and ends nearest.
        case SkyKind::Overcast:
            sky->name = "overcast";
            sky->zenith = {0.52f, 0.55f, 0.60f};
            sky->horizon = {0.74f, 0.76f, 0.78f};
            sky->ground = {0.34f, 0.35f, 0.34f};
            sky->sunColor = {0.9f, 0.9f, 0.9f};
            sky->sunSize = 0.0f;
            sky->cloudColor = {0.80f, 0.81f, 0.83f};
            sky->cloudCover = 0.85f;
            sky->horizonSharpness = 1.5f;
            p.sunEuler = {70.0f, 10.0f, 0.0f};
            p.sunColor = {0.85f, 0.87f, 0.9f};
            p.sunIntensity = 0.55f;
            p.ambient = 0.75f;
            p.fogStart = 40.0f;
            p.fogEnd = 260.0f;
            break;
        case SkyKind::Dusk:
            sky->name = "dusk";
            sky->zenith = {0.04f, 0.05f, 0.16f};
            sky->horizon = {0.30f, 0.26f, 0.45f};
            sky->ground = {0.10f, 0.10f, 0.14f};
            sky->sunColor = {0.85f, 0.88f, 1.0f};  // a moon
            sky->sunSize = 0.025f;
            sky->cloudColor = {0.25f, 0.24f, 0.35f};
            sky->cloudCover = 0.25f;
            sky->horizonSharpness = 2.5f;
            p.sunEuler = {35.0f, 140.0f, 0.0f};
            p.sunColor = {0.55f, 0.60f, 0.85f};
            p.sunIntensity = 0.6f;
            p.ambient = 0.55f;
            p.fogStart = 50.0f;
            p.fogEnd = 300.0f;
            break;
        case SkyKind::DesertHaze:
            sky->name = "desert haze";
            sky->zenith = {0.35f, 0.55f, 0.80f};
            sky->horizon = {0.92f, 0.85f, 0.70f};
            sky->ground = {0.55f, 0.45f, 0.32f};
            sky->sunColor = {1.0f, 0.95f, 0.80f};
            sky->sunSize = 0.04f;
            sky->cloudCover = 0.1f;
            sky->horizonSharpness = 1.8f;
            p.sunEuler = {60.0f, 200.0f, 0.0f};
            p.sunColor = {1.0f, 0.93f, 0.80f};
            p.sunIntensity = 1.1f;
            p.ambient = 0.5f;
            p.fogStart = 70.0f;
            p.fogEnd = 350.0f;
            break;
    }
    p.sky = sky;
    return p;
}

std::array<SkyRef, 5> skyVariants(SkyKind kind) {
    const SkyRef base = skyPreset(kind).sky;
    struct Change {
        float clouds;
        Vec3 tint;
    };
    // The first two rows change cloud cover alone; the third also warms the horizon by raising red
    // and lowering blue, and the fourth cools it.
    const Change changes[4] = {{0.25f, {1.0f, 1.0f, 1.0f}},
                               {-0.2f, {1.0f, 1.0f, 1.0f}},
                               {0.1f, {1.06f, 0.98f, 0.9f}},
                               {0.4f, {0.94f, 0.97f, 1.04f}}};
    // Slot 0 is the preset's own sky; the other four stay empty until the loop fills them.
    std::array<SkyRef, 5> out{base};
    for (int i = 0; i < 4; ++i) {
        auto sky = std::make_shared<SkyMaterial>(*base);
        sky->name = base->name + " " + std::to_string(i + 2);
        // Clamped because the offsets can leave the range: overcast at 0.85 plus 0.25 would be
        // 1.1, and desert haze at 0.1 minus 0.2 would be negative.
        sky->cloudCover = std::clamp(base->cloudCover + changes[i].clouds, 0.0f, 1.0f);
        // The warm tint can push a bright channel past 1: sunset red is 0.98 * 1.06 = 1.04, held
        // at 1.
        sky->horizon = glm::min(base->horizon * changes[i].tint, Vec3(1.0f));
        out[static_cast<std::size_t>(i + 1)] = sky;
    }
    return out;
}

SkyKind skyForTrack(int trackNumber) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: -1 becomes 4, desert haze, and 7 becomes 2, overcast. The cast relies
    // on kSkyCount matching the enum.
    const int i = ((trackNumber % kSkyCount) + kSkyCount) % kSkyCount;
    return static_cast<SkyKind>(i);
}

void applySky(const SkyPreset& preset, RenderSettings& settings, Light* sun) {
    settings.sky = preset.sky;
    // The horizon doubles as the clear colour. A preset without a sky keeps the old clear colour,
    // yet still replaces the sky, ambient and fog.
    settings.clearColor = preset.sky ? preset.sky->horizon : settings.clearColor;
    settings.ambientIntensity = preset.ambient;
    settings.fogStart = preset.fogStart;
    settings.fogEnd = preset.fogEnd;
    if (sun) {
        sun->transform().setEulerAngles(preset.sunEuler);
        sun->color = preset.sunColor;
        sun->intensity = preset.sunIntensity;
    }
}

}  // namespace dh
