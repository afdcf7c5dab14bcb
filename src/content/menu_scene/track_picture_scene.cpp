#include "content/menu_scene/track_picture_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/themes/scenery_theme.h"
#include "content/track_objects/track_objects.h"
#include "content/tracks/track_builder.h"
#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"

namespace dh {

namespace {

constexpr float kMargin = 0.06f;      // share of the frame left free around the road, each side
constexpr float kPointSpacing = 6.0f;  // metres between the road points the view frames
constexpr int kHeadings = 24;          // the view headings tried, 15 degrees apart
constexpr float kGroundBeyond = 12.0f;  // the backdrop ground, times the track's own ground
// A dawn or dusk sun skims the ground, lighting what a driver faces; from far above the same
// light leaves flat ground black. The picture keeps the sun's colour and heading but raises it.
constexpr float kLeastSunPitch = 35.0f;  // degrees
constexpr float kLeastSun = 0.8f;

// The road's two edges along its whole length, at the height of the wall tops: what must fit.
std::vector<Vec3> roadOutline(const TrackLayout& t) {
    std::vector<Vec3> points;
    const float half = 0.5f * t.roadWidth + t.wallThickness;
    for (float s = t.sBegin;; s += kPointSpacing) {
        const float at = std::min(s, t.sEnd);
        for (float side : {-half, half}) {
            Vec3 p = poseAt(t, at, side).position;
            p.y += t.wallHeight;
            points.push_back(p);
        }
        if (at >= t.sEnd) break;
    }
    return points;
}

struct Fit {
    Vec3 target{0.0f};
    float distance = 0.0f;
    float farthest = 0.0f;  // depth of the farthest road point
};

// The track's ground reaches 200 m past the road, as far as a driver looks; the high view would
// look over its edge into the void. A wider copy of it below fills the frame to the fog.
void addGroundBeyond(World& w, GameObject* root) {
    GameObject* ground = root->findChild("ground");
    auto* renderer = ground ? ground->getComponent<MeshRenderer>() : nullptr;
    if (!renderer || !renderer->material) return;
    auto material = std::make_shared<Material>(*renderer->material);
    material->textureScale *= kGroundBeyond;
    GameObject* groundBeyond = w.createObject("groundBeyond", root);
    auto* beyond = groundBeyond->addComponent<MeshRenderer>();
    beyond->mesh = renderer->mesh;
    beyond->material = material;
    groundBeyond->transform().setPosition(ground->transform().position() - Vec3(0.0f, 0.2f, 0.0f));
    groundBeyond->transform().setLocalScale(Vec3(kGroundBeyond, 1.0f, kGroundBeyond));
}

// The nearest camera along `rotation` that sees every point inside the frame, with the points'
// extent centred: for a point at (a, b, e) from the target in camera axes, depth d + e must be at
// least |a| / tan(half width) and |b| / tan(half height).
Fit fitPoints(const std::vector<Vec3>& points, const Quat& rotation, float fovY, float aspect) {
    const Vec3 right = rotation * kRight, up = rotation * kUp, forward = rotation * kForward;
    const float ty = std::tan(glm::radians(0.5f * fovY)) * (1.0f - 2.0f * kMargin);
    const float tx = ty * aspect;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    Fit fit;
    fit.target = 0.5f * (lo + hi);
    // Perspective makes the centre of the extent drift; a few rounds of re-centring settle it.
    for (int round = 0; round < 4; ++round) {
        float d = 1.0f;
        for (const Vec3& p : points) {
            const Vec3 q = p - fit.target;
            const float a = glm::dot(q, right), b = glm::dot(q, up), e = glm::dot(q, forward);
            d = std::max(d, std::max(std::abs(a) / tx, std::abs(b) / ty) - e);
        }
        fit.distance = d;
        float xLo = 1e9f, xHi = -1e9f, yLo = 1e9f, yHi = -1e9f;
        fit.farthest = 0.0f;
        for (const Vec3& p : points) {
            const Vec3 q = p - fit.target;
            const float z = glm::dot(q, forward) + d;
            const float x = glm::dot(q, right) / z, y = glm::dot(q, up) / z;
            xLo = std::min(xLo, x), xHi = std::max(xHi, x), yLo = std::min(yLo, y), yHi = std::max(yHi, y);
            fit.farthest = std::max(fit.farthest, z);
        }
        fit.target += right * (0.5f * (xLo + xHi) * d) + up * (0.5f * (yLo + yHi) * d);
    }
    return fit;
}

}  // namespace

TrackPictureView frameTrackPicture(const TrackLayout& layout, float aspect) {
    const std::vector<Vec3> points = roadOutline(layout);
    TrackPictureView best;
    best.fieldOfView = kTrackPictureFov;
    for (int k = 0; k < kHeadings; ++k) {
        const Vec3 euler(kTrackPicturePitch, 360.0f / kHeadings * static_cast<float>(k), 0.0f);
        const Quat rotation = eulerToQuat(euler);
        const Fit fit = fitPoints(points, rotation, kTrackPictureFov, aspect);
        if (k > 0 && fit.distance >= best.distance) continue;
        best.euler = euler;
        best.distance = fit.distance;
        best.position = fit.target - (rotation * kForward) * fit.distance;
        best.farthest = fit.farthest;
    }
    return best;
}

void buildTrackPictureScene(World& w, int track, const TrackLayout& layout, float aspect) {
    const BuiltTrack built = buildTrack(w, layout, static_cast<unsigned>(track) + 1u);
    buildTrackObjects(w, built.root, layout, nullptr);
    addGroundBeyond(w, built.root);

    GameObject* sun = w.createObject("Sun");
    Light* light = sun->addComponent<Light>();
    const TrackPictureView view = frameTrackPicture(layout, aspect);
    if (auto* settings = w.system<RenderSettings>()) {
        SkyPreset sky = themeSky(layout.theme, layout.sky);
        sky.sunEuler.x = std::max(sky.sunEuler.x, kLeastSunPitch);
        sky.sunIntensity = std::max(sky.sunIntensity, kLeastSun);
        applySky(sky, *settings, light);
        // The race's fog is tuned for a driver's eye; from up here it would grey out the road. It
        // starts behind the farthest road and fades the ground beyond into the horizon.
        settings->fogStart = std::max(settings->fogStart, view.farthest * 1.05f);
        settings->fogEnd = settings->fogStart * 2.0f;
    }

    GameObject* cameraObject = w.createObject("Main Camera");
    auto* camera = cameraObject->addComponent<Camera>();
    camera->fieldOfView = view.fieldOfView;
    camera->nearClip = std::max(0.3f, view.distance * 0.05f);
    camera->farClip = view.distance * 6.0f + 1000.0f;
    cameraObject->transform().setPosition(view.position);
    cameraObject->transform().setEulerAngles(view.euler);
}

}  // namespace dh
