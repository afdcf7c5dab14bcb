#include "content/menu_scene/track_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/characters/sprite_canvas.h"
#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"

namespace dh {
namespace {

constexpr float kMargin = 18.0f;  // pixels around the road
constexpr int kSamples = 72;      // points along the centre line

const Vec4 kGrassLow{0.22f, 0.45f, 0.2f, 1.0f};
const Vec4 kGrassHigh{0.36f, 0.62f, 0.28f, 1.0f};
const Vec4 kKerb{0.95f, 0.95f, 0.92f, 1.0f};
const Vec4 kAsphalt{0.25f, 0.26f, 0.29f, 1.0f};

// The centre line seen from above, x right and z up in the picture; empty without a track file.
std::vector<Vec2> routeOf(int track) {
    TrackFile file;
    TrackLayout layout;
    std::string error;
    std::vector<Vec2> route;
    if (!readTrackFile(trackFilePath(track), file, error) || !layoutTrack(file, layout, error)) return route;
    for (int i = 0; i <= kSamples; ++i) {
        const float s = layout.sBegin + (layout.sEnd - layout.sBegin) * static_cast<float>(i) / kSamples;
        const Vec3 p = poseAt(layout, s).position;
        route.emplace_back(p.x, p.z);
    }
    return route;
}

// A plain rounded circuit, for every track without a file.
std::vector<Vec2> plainCircuit() {
    std::vector<Vec2> route;
    for (int i = 0; i <= kSamples; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSamples;
        route.emplace_back(std::cos(a) * 1.4f, std::sin(a) + 0.25f * std::sin(2.0f * a));
    }
    return route;
}

// The road as one shape: the distance to the nearest of the centre line's segments, in one pass
// (a union of one capsule per segment nests a call per segment at every pixel).
SpriteShape roadShape(const std::vector<Vec2>& line) {
    SpriteShape s;
    s.min = Vec2(1e9f);
    s.max = Vec2(-1e9f);
    for (const Vec2& p : line) {
        s.min = glm::min(s.min, p);
        s.max = glm::max(s.max, p);
    }
    s.distance = [line](Vec2 p) {
        float best = 1e9f;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Vec2 a = line[i], ab = line[i + 1] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, glm::length(p - (a + ab * t)));
        }
        return best;
    };
    return s;
}

SpriteRef drawRoute(std::vector<Vec2> route, const std::string& name) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& p : route) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float w = kTrackPictureWidth, h = kTrackPictureHeight;
    const Vec2 span = glm::max(hi - lo, Vec2(1e-3f));
    const float scale = std::min((w - 2 * kMargin) / span.x, (h - 2 * kMargin) / span.y);
    const Vec2 centre = 0.5f * (lo + hi);
    for (Vec2& p : route) p = Vec2(w / 2, h / 2) + (p - centre) * scale;

    const SpriteShape road = roadShape(route);

    SpriteCanvas c(kTrackPictureWidth, kTrackPictureHeight);
    c.fill(roundedBoxShape({w / 2, h / 2}, {w / 2, h / 2}, 14.0f),
           [h](Vec2 p) { return glm::mix(kGrassLow, kGrassHigh, std::clamp(p.y / h, 0.0f, 1.0f)); });
    c.fill(grownShape(road, 9.0f), Vec4(0.0f, 0.0f, 0.0f, 0.25f));
    c.fill(grownShape(road, 7.5f), kKerb);
    c.fill(grownShape(road, 5.5f), kAsphalt);
    c.fill(circleShape(route.front(), 7.0f), kKerb);
    c.fill(circleShape(route.front(), 4.0f), Vec4(1.0f, 0.55f, 0.1f, 1.0f));
    return c.finish(name);
}

}  // namespace

AssetRef trackPictureRef(int track) { return "track/picture/" + std::to_string(track); }

SpriteRef makeTrackPicture(int track) {
    std::vector<Vec2> route = routeOf(track);
    if (!route.empty()) return drawRoute(std::move(route), "track/picture/" + std::to_string(track));
    // Drawn once: every track without a file shares it.
    static const SpriteRef plain = drawRoute(plainCircuit(), "track/picture/plain");
    return plain;
}

void registerTrackPictures(AssetCatalog& catalog) {
    for (int t = 0; t < 30; ++t) catalog.addSprite(trackPictureRef(t), [t] { return makeTrackPicture(t); });
}

}  // namespace dh
