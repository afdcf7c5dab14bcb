/*
 * Supplies the look of each scenery theme: its skies, ground texture and wall colour. Five themes
 * keep their skies as tables of numbers, which rowsOf selects and presetOf turns into a preset;
 * meadow has no table, and that null result sends both sky functions to the general skies instead.
 * The ground is a 64 by 64 tile computed from a position hash, so the same theme gives the same
 * pixels each time. Sky numbers of any sign are wrapped before use.
 */
#include "content/themes/scenery_theme.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "content/showcase/showcase_models.h"

namespace dh {
namespace {

// One sky of a theme as a row of numbers: the gradient, the disc, the clouds, the light and the fog.
struct SkyRow {
    // The tables fill these members by position, so inserting or reordering one shifts the meaning
    // of the numbers in every row.
    const char* name;
    Vec3 zenith, horizon, ground;
    Vec3 disc;           // sun or moon colour
    float discSize;
    Vec3 clouds;
    float cover;
    float sharpness;
    Vec3 sunEuler;       // pitch down, heading
    Vec3 light;
    // The light's strength, the ambient level and the fog distances. Rows may write whole numbers
    // such as 60 here because they are constants that a float holds exactly.
    float intensity, ambient, fogStart, fogEnd;
};

// Rows: noon, dawn, overcast, dusk, night.
constexpr SkyRow kForest[5] = {
    {"forest noon", {0.20f, 0.42f, 0.78f}, {0.62f, 0.78f, 0.82f}, {0.20f, 0.28f, 0.16f}, {1.0f, 0.96f, 0.85f}, 0.03f, {0.95f, 0.97f, 1.0f}, 0.45f, 2.5f, {55, 40, 0}, {1.0f, 0.97f, 0.88f}, 1.0f, 0.5f, 60, 320},
    {"forest dawn", {0.30f, 0.38f, 0.62f}, {0.95f, 0.72f, 0.55f}, {0.20f, 0.22f, 0.16f}, {1.0f, 0.80f, 0.55f}, 0.05f, {1.0f, 0.82f, 0.72f}, 0.35f, 2.0f, {14, 80, 0}, {1.0f, 0.78f, 0.58f}, 0.85f, 0.45f, 40, 260},
    {"forest rain", {0.38f, 0.42f, 0.44f}, {0.58f, 0.64f, 0.62f}, {0.18f, 0.22f, 0.18f}, {0.9f, 0.9f, 0.9f}, 0.0f, {0.55f, 0.58f, 0.60f}, 0.9f, 1.4f, {70, 20, 0}, {0.75f, 0.80f, 0.78f}, 0.5f, 0.7f, 25, 200},
    {"forest dusk", {0.10f, 0.12f, 0.30f}, {0.62f, 0.42f, 0.40f}, {0.10f, 0.12f, 0.10f}, {1.0f, 0.62f, 0.40f}, 0.045f, {0.55f, 0.40f, 0.45f}, 0.3f, 2.2f, {10, 260, 0}, {0.95f, 0.62f, 0.45f}, 0.7f, 0.45f, 40, 260},
    {"forest night", {0.02f, 0.03f, 0.07f}, {0.10f, 0.14f, 0.16f}, {0.03f, 0.05f, 0.04f}, {0.85f, 0.90f, 1.0f}, 0.02f, {0.16f, 0.18f, 0.22f}, 0.25f, 2.5f, {40, 150, 0}, {0.50f, 0.58f, 0.80f}, 0.65f, 0.52f, 30, 220},
};
// Little cloud and long views: the noon fog ends at 420, farther than in any other table. The dust
// row takes the overcast place, but keeps a small disc where the other themes' third rows have
// size 0.
constexpr SkyRow kDesert[5] = {
    {"desert noon", {0.25f, 0.48f, 0.82f}, {0.95f, 0.86f, 0.68f}, {0.62f, 0.45f, 0.28f}, {1.0f, 0.97f, 0.85f}, 0.04f, {1.0f, 0.98f, 0.95f}, 0.08f, 1.6f, {68, 200, 0}, {1.0f, 0.95f, 0.82f}, 1.15f, 0.5f, 90, 420},
    {"desert dawn", {0.36f, 0.42f, 0.66f}, {1.0f, 0.70f, 0.45f}, {0.55f, 0.35f, 0.22f}, {1.0f, 0.78f, 0.50f}, 0.06f, {1.0f, 0.78f, 0.62f}, 0.15f, 2.0f, {12, 95, 0}, {1.0f, 0.72f, 0.48f}, 0.95f, 0.45f, 60, 360},
    {"desert dust", {0.62f, 0.55f, 0.45f}, {0.86f, 0.72f, 0.52f}, {0.58f, 0.44f, 0.30f}, {1.0f, 0.9f, 0.7f}, 0.02f, {0.85f, 0.74f, 0.58f}, 0.75f, 1.3f, {60, 210, 0}, {0.95f, 0.85f, 0.68f}, 0.7f, 0.65f, 30, 220},
    {"desert dusk", {0.22f, 0.14f, 0.35f}, {0.98f, 0.45f, 0.25f}, {0.35f, 0.20f, 0.15f}, {1.0f, 0.55f, 0.30f}, 0.06f, {0.95f, 0.50f, 0.40f}, 0.2f, 2.4f, {8, 270, 0}, {1.0f, 0.55f, 0.35f}, 0.85f, 0.42f, 60, 340},
    {"desert night", {0.03f, 0.03f, 0.10f}, {0.20f, 0.16f, 0.24f}, {0.10f, 0.07f, 0.06f}, {0.95f, 0.92f, 0.80f}, 0.03f, {0.2f, 0.18f, 0.25f}, 0.1f, 2.6f, {45, 120, 0}, {0.58f, 0.60f, 0.82f}, 0.7f, 0.52f, 50, 300},
};
// The blizzard has the heaviest cover and highest ambient of the tables. At a cover of 0.95, three
// of its four variants clamp to 1 and so look the same; only the one with less cloud, at 0.75,
// differs.
constexpr SkyRow kSnow[5] = {
    {"snow noon", {0.30f, 0.52f, 0.88f}, {0.82f, 0.90f, 0.98f}, {0.75f, 0.80f, 0.86f}, {1.0f, 1.0f, 0.95f}, 0.03f, {1.0f, 1.0f, 1.0f}, 0.3f, 2.5f, {40, 160, 0}, {1.0f, 0.98f, 0.95f}, 0.95f, 0.6f, 70, 380},
    {"snow dawn", {0.40f, 0.45f, 0.72f}, {0.96f, 0.78f, 0.80f}, {0.70f, 0.68f, 0.78f}, {1.0f, 0.85f, 0.75f}, 0.05f, {1.0f, 0.88f, 0.90f}, 0.3f, 2.0f, {10, 100, 0}, {1.0f, 0.82f, 0.75f}, 0.8f, 0.55f, 50, 300},
    {"snow blizzard", {0.70f, 0.74f, 0.80f}, {0.86f, 0.88f, 0.92f}, {0.80f, 0.82f, 0.86f}, {1.0f, 1.0f, 1.0f}, 0.0f, {0.92f, 0.93f, 0.95f}, 0.95f, 1.2f, {70, 30, 0}, {0.88f, 0.90f, 0.95f}, 0.55f, 0.85f, 15, 150},
    {"snow dusk", {0.12f, 0.16f, 0.38f}, {0.60f, 0.55f, 0.75f}, {0.40f, 0.42f, 0.55f}, {0.95f, 0.75f, 0.70f}, 0.04f, {0.55f, 0.55f, 0.70f}, 0.35f, 2.2f, {8, 250, 0}, {0.80f, 0.70f, 0.85f}, 0.65f, 0.55f, 45, 280},
    {"snow night", {0.02f, 0.04f, 0.12f}, {0.16f, 0.24f, 0.36f}, {0.22f, 0.28f, 0.38f}, {0.90f, 0.95f, 1.0f}, 0.03f, {0.25f, 0.30f, 0.40f}, 0.2f, 2.5f, {45, 200, 0}, {0.55f, 0.66f, 0.90f}, 0.7f, 0.55f, 40, 260},
};
// The fixed row order matters more than the names: smog stands in the dawn place and rain in the
// overcast one, so a sky number means a similar time or weather in each table.
constexpr SkyRow kCity[5] = {
    {"city noon", {0.28f, 0.46f, 0.75f}, {0.72f, 0.76f, 0.80f}, {0.30f, 0.30f, 0.32f}, {1.0f, 0.96f, 0.88f}, 0.03f, {0.92f, 0.92f, 0.94f}, 0.4f, 2.2f, {60, 20, 0}, {1.0f, 0.96f, 0.9f}, 1.0f, 0.5f, 70, 360},
    {"city morning smog", {0.45f, 0.50f, 0.62f}, {0.92f, 0.78f, 0.62f}, {0.32f, 0.28f, 0.26f}, {1.0f, 0.85f, 0.6f}, 0.05f, {0.85f, 0.78f, 0.70f}, 0.35f, 1.6f, {15, 110, 0}, {1.0f, 0.82f, 0.62f}, 0.85f, 0.5f, 40, 280},
    {"city rain", {0.30f, 0.32f, 0.36f}, {0.50f, 0.52f, 0.56f}, {0.22f, 0.22f, 0.24f}, {0.9f, 0.9f, 0.9f}, 0.0f, {0.45f, 0.46f, 0.50f}, 0.92f, 1.4f, {70, 10, 0}, {0.72f, 0.74f, 0.80f}, 0.5f, 0.7f, 30, 220},
    {"city at dusk", {0.10f, 0.08f, 0.28f}, {0.85f, 0.40f, 0.45f}, {0.18f, 0.12f, 0.18f}, {1.0f, 0.55f, 0.45f}, 0.05f, {0.60f, 0.35f, 0.50f}, 0.3f, 2.4f, {8, 240, 0}, {0.95f, 0.55f, 0.55f}, 0.7f, 0.5f, 45, 300},
    {"city night", {0.03f, 0.02f, 0.08f}, {0.22f, 0.14f, 0.28f}, {0.08f, 0.06f, 0.10f}, {0.9f, 0.9f, 1.0f}, 0.02f, {0.30f, 0.20f, 0.32f}, 0.35f, 2.0f, {50, 180, 0}, {0.60f, 0.55f, 0.85f}, 0.7f, 0.55f, 40, 280},
};
// Fog stays close throughout, ending at 240 or nearer and at 140 in the mist. The night light is
// greenish and, at 0.8, the strongest of the five, so the scene stays readable under a nearly
// black sky.
constexpr SkyRow kGraveyard[5] = {
    {"graveyard grey noon", {0.42f, 0.46f, 0.52f}, {0.66f, 0.68f, 0.66f}, {0.22f, 0.24f, 0.20f}, {0.95f, 0.95f, 0.9f}, 0.02f, {0.70f, 0.72f, 0.72f}, 0.7f, 1.6f, {55, 60, 0}, {0.85f, 0.88f, 0.85f}, 0.7f, 0.6f, 35, 240},
    {"graveyard blood dawn", {0.20f, 0.14f, 0.26f}, {0.75f, 0.30f, 0.22f}, {0.14f, 0.10f, 0.10f}, {1.0f, 0.45f, 0.30f}, 0.06f, {0.55f, 0.28f, 0.28f}, 0.4f, 2.2f, {10, 90, 0}, {1.0f, 0.50f, 0.40f}, 0.75f, 0.4f, 30, 220},
    {"graveyard mist", {0.30f, 0.34f, 0.34f}, {0.48f, 0.54f, 0.50f}, {0.16f, 0.20f, 0.16f}, {0.9f, 0.95f, 0.9f}, 0.0f, {0.42f, 0.48f, 0.45f}, 0.9f, 1.2f, {65, 20, 0}, {0.65f, 0.75f, 0.68f}, 0.45f, 0.65f, 12, 140},
    {"graveyard dusk", {0.08f, 0.04f, 0.16f}, {0.42f, 0.22f, 0.40f}, {0.08f, 0.06f, 0.08f}, {0.95f, 0.60f, 0.45f}, 0.04f, {0.30f, 0.16f, 0.30f}, 0.4f, 2.2f, {8, 250, 0}, {0.80f, 0.45f, 0.60f}, 0.6f, 0.42f, 30, 220},
    {"graveyard night", {0.02f, 0.03f, 0.06f}, {0.16f, 0.24f, 0.22f}, {0.06f, 0.08f, 0.07f}, {0.85f, 1.0f, 0.85f}, 0.04f, {0.12f, 0.18f, 0.16f}, 0.3f, 2.6f, {35, 140, 0}, {0.50f, 0.75f, 0.60f}, 0.8f, 0.6f, 25, 200},
};

// Returns the first of exactly five rows, so the caller must keep its index within 0 to 4. Null
// means that the theme uses the general skies; a value outside the enum ends there too. Leaving
// out a default lets compilers warn when a new theme has no case.
const SkyRow* rowsOf(SceneryTheme theme) {
    switch (theme) {
        case SceneryTheme::forest: return kForest;
        case SceneryTheme::desert: return kDesert;
        case SceneryTheme::snow: return kSnow;
        case SceneryTheme::city: return kCity;
        case SceneryTheme::graveyard: return kGraveyard;
        case SceneryTheme::meadow: break;
    }
    return nullptr;
}

// The row's disc and light go to two different places that share the name sunColor: the disc to
// the material, where it is seen in the sky, and the light to the preset, which colours the scene.
// Every preset field is overwritten, so the struct's defaults play no part.
SkyPreset presetOf(const SkyRow& r) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->name = r.name;
    sky->zenith = r.zenith;
    sky->horizon = r.horizon;
    sky->ground = r.ground;
    sky->sunColor = r.disc;
    sky->sunSize = r.discSize;
    sky->cloudColor = r.clouds;
    sky->cloudCover = r.cover;
    sky->horizonSharpness = r.sharpness;
    SkyPreset p;
    p.sky = sky;
    p.sunEuler = r.sunEuler;
    p.sunColor = r.light;
    p.sunIntensity = r.intensity;
    p.ambient = r.ambient;
    p.fogStart = r.fogStart;
    p.fogEnd = r.fogEnd;
    return p;
}

// Adding the count before the second remainder handles negatives: -1 gives 4 and 7 gives 2. This
// is what keeps the table index in bounds.
int wrapSky(int sky) { return ((sky % kSkyCount) + kSkyCount) % kSkyCount; }

// Adding 0.5 rounds to nearest, so 0.5 becomes 128. The clamp comes first because converting a
// float above 255 to a byte is undefined, and ground brightness can exceed 1.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Gives the same value in 0..1, both ends included, for the same position and seed. The casts come
// before the multiplications because unsigned arithmetic wraps, whereas overflow of a signed int
// would be undefined.
float hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    // Folding the high bits into the low ones breaks up the regular steps that the plain sums
    // would show between neighbouring texels.
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}

// How much of the patch colour lies at (x, y): smooth noise over cells of 16 texels that wraps at
// the tile's edge, so the patches blend in instead of showing the cells.
float patchAt(int x, int y, int seed, float patches) {
    // Needed as its own case: the soft threshold below would still give up to 0.4 for zero patches
    // where the noise is near 0.
    if (patches <= 0.0f) return 0.0f;
    const float fx = static_cast<float>(x) / 16.0f, fy = static_cast<float>(y) / 16.0f;
    const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(cx), ty = fy - static_cast<float>(cy);
    // The tile is four cells wide, so the remainder joins its edges: at x = 63 the cell is 3 and
    // its right neighbour, 4, becomes 0, the value at the left edge.
    auto at = [&](int i, int j) { return hash(i % 4, j % 4, seed); };
    // Smoothstep weights flatten out at the cell borders, which hides the creases that straight
    // blending would leave there.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float n = glm::mix(glm::mix(at(cx, cy), at(cx + 1, cy), sx), glm::mix(at(cx, cy + 1), at(cx + 1, cy + 1), sx), sy);
    // A soft threshold around the patch amount. With 0.35, noise below 0.225 gives the full 0.8,
    // noise above 0.475 gives none, and values between them blend. The cap of 0.8 lets some base
    // colour show through even inside a patch.
    return std::clamp((patches - n) * 4.0f + 0.5f, 0.0f, 1.0f) * 0.8f;
}

}  // namespace

SkyPreset themeSky(SceneryTheme theme, int sky) {
    const SkyRow* rows = rowsOf(theme);
    // For meadow the number picks a SkyKind, so 1 means sunset there but dawn in the themes with
    // tables.
    if (!rows) return skyPreset(static_cast<SkyKind>(wrapSky(sky)));
    return presetOf(rows[wrapSky(sky)]);
}

std::array<SkyRef, 5> themeSkyVariants(SceneryTheme theme, int sky) {
    // Has to take the same branch as themeSky, so that the variants belong to the sky whose light
    // is in use. These general variants also tint the horizon, which the ones below don't.
    if (!rowsOf(theme)) return skyVariants(static_cast<SkyKind>(wrapSky(sky)));
    const SkyRef base = themeSky(theme, sky).sky;
    const float clouds[4] = {0.2f, -0.2f, 0.1f, 0.35f};
    std::array<SkyRef, 5> out{base};
    for (int i = 0; i < 4; ++i) {
        // A copy, so the base sky stays as it is; only the name and cloud cover change.
        auto variant = std::make_shared<SkyMaterial>(*base);
        variant->name = base->name + " " + std::to_string(i + 2);
        // Forest noon at 0.45 gives 0.65, 0.25, 0.55 and 0.8. Clamping matters at the extremes, as
        // with desert noon, where 0.08 minus 0.2 would be negative.
        variant->cloudCover = std::clamp(base->cloudCover + clouds[i], 0.0f, 1.0f);
        out[static_cast<std::size_t>(i + 1)] = variant;
    }
    return out;
}

SpriteRef makeThemeGround(SceneryTheme theme) {
    // Base colour, how much the coarse and fine noise change it, and a second colour for patches.
    Vec3 base{0.5f}, patch{0.5f};
    float coarse = 0.1f, fine = 0.08f, patches = 0.0f;
    // Each case is one comma-joined statement that overrides some of the values above and leaves
    // the rest. Meadow returns early with the grass sprite, so none of the noise below applies to
    // it. A value outside the enum would give plain mottled grey.
    switch (theme) {
        case SceneryTheme::meadow: return makeGrassSprite();
        case SceneryTheme::forest: base = {0.16f, 0.30f, 0.12f}, patch = {0.30f, 0.22f, 0.12f}, patches = 0.35f; break;
        case SceneryTheme::desert: base = {0.80f, 0.62f, 0.40f}, patch = {0.70f, 0.45f, 0.28f}, patches = 0.3f, fine = 0.05f; break;
        case SceneryTheme::snow: base = {0.90f, 0.93f, 0.97f}, patch = {0.82f, 0.87f, 0.94f}, patches = 0.3f, coarse = 0.06f, fine = 0.05f; break;
        case SceneryTheme::city: base = {0.42f, 0.42f, 0.44f}, patch = {0.30f, 0.30f, 0.32f}, patches = 0.5f, fine = 0.05f; break;
        case SceneryTheme::graveyard: base = {0.14f, 0.18f, 0.12f}, patch = {0.20f, 0.16f, 0.12f}, patches = 0.45f; break;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::string(themeName(theme)) + " ground";
    s->width = s->height = 64;
    s->rgba.resize(64 * 64 * 4);
    // The theme's enum value is the seed, so reordering the enum changes the ground patterns. The
    // offsets 7 and 3 below keep the fine noise and the patches from repeating the coarse noise.
    const int seed = static_cast<int>(theme);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The coarse value is shared by a block of 8 by 8 texels, while the fine one changes
            // with each texel.
            const float c = hash((x / 8) % 8, (y / 8) % 8, seed), f = hash(x, y, seed + 7);
            // Coarse noise only darkens, while fine noise goes both ways. With the default 0.1 and
            // 0.08 the factor runs from 0.86 to 1.04.
            const float v = 1.0f - coarse + coarse * c + fine * (f - 0.5f);
            const Vec3 colour = glm::mix(base, patch, patchAt(x, y, seed + 3, patches)) * v;
            // City ground: paving slabs with dark joints.
            const bool joint = theme == SceneryTheme::city && (x % 16 == 0 || y % 16 == 0);
            // Four bytes per texel, row by row: x = 1, y = 2 starts at byte (128 + 1) * 4 = 516.
            const size_t i = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
            s->rgba[i] = byte(joint ? colour.x * 0.6f : colour.x);
            s->rgba[i + 1] = byte(joint ? colour.y * 0.6f : colour.y);
            s->rgba[i + 2] = byte(joint ? colour.z * 0.6f : colour.z);
            s->rgba[i + 3] = 255;
        }
    return s;
}

Vec4 themeWallColour(SceneryTheme theme) {
    switch (theme) {
        // Meadow leaves the switch for the pale default at the end, which also serves any value
        // outside the enum.
        case SceneryTheme::meadow: break;
        case SceneryTheme::forest: return {0.50f, 0.38f, 0.26f, 1.0f};     // timber
        case SceneryTheme::desert: return {0.78f, 0.50f, 0.32f, 1.0f};     // red sandstone
        case SceneryTheme::snow: return {0.86f, 0.30f, 0.25f, 1.0f};       // red and white barriers
        case SceneryTheme::city: return {0.85f, 0.78f, 0.20f, 1.0f};       // yellow kerb blocks
        case SceneryTheme::graveyard: return {0.36f, 0.36f, 0.38f, 1.0f};  // old stone
    }
    return {0.78f, 0.76f, 0.72f, 1.0f};
}

}  // namespace dh
