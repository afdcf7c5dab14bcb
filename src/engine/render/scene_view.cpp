/*
 * Condenses the world and one camera into a plain value that the 3D passes read without going back
 * to the world. Matrices come first, since the frustum planes are derived from their product;
 * colours then come from the settings, or from defaults where there are none. The floor's geometry
 * also gives a limit on how much sky below the horizon needs drawing, which SkyPass uses to skip
 * rows of its dome.
 */
#include "engine/render/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/render_settings.h"
#include "engine/world.h"

namespace dh {

namespace {

// Scene colours without a sky: a pale sky above, warm earth below.
constexpr Vec3 kDefaultAmbientSky{0.62f, 0.70f, 0.82f};
constexpr Vec3 kDefaultAmbientGround{0.38f, 0.34f, 0.30f};

// Below the floor's edge nearest the camera (as far as the far plane lets the floor show), the
// floor hides the sky whichever way the camera turns.
float skyBelowHorizon(const RenderSettings::Floor& floor, const Vec3& camera, float farClip) {
    const float anyAngle = 0.5f * glm::pi<float>();
    const float above = camera.y - floor.height;
    if (!floor.present || above <= 0.0f) return anyAngle;
    // Distance to the nearest of the four edges, negative once the camera is outside the floor.
    // The floor's y components hold world z.
    const float edge = std::min({camera.x - floor.min.x, floor.max.x - camera.x, camera.z - floor.min.y,
                                 floor.max.y - camera.z});
    // The far plane can cut the floor off sooner: 3 above it with a far clip of 5, it reaches only
    // 4 along the ground. The inner maximum avoids the root of a negative number when the camera
    // is higher than the far clip.
    const float reach = std::min(edge, std::sqrt(std::max(farClip * farClip - above * above, 0.0f)));
    if (reach <= 0.0f) return anyAngle;
    // For example, 2 above the floor with a reach of 10 gives about 0.197 radians, or 11 degrees.
    return std::atan2(above, reach);
}

}  // namespace

// Errs towards visible: a sphere near a corner of the frustum may pass although it lies outside.
// With radius 2, a centre 1 unit outside a plane is kept and one 3 units outside is culled.
bool SceneView::sphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

SceneView makeSceneView(const World& world, const Camera& camera, const Vec2& size) {
    SceneView v;
    v.size = size;
    v.view = camera.viewMatrix();
    // The height must not be zero; Renderer::draw keeps both sides at 1 or more.
    v.projection = camera.projectionMatrix(size.x / size.y);
    v.viewProjection = v.projection * v.view;
    const Transform& t = camera.transform();
    v.cameraPosition = t.position();
    v.cameraRight = t.right();
    v.cameraUp = t.up();
    v.cameraForward = t.forward();
    v.nearClip = camera.nearClip;
    v.time = world.now();

    const Mat4 m = glm::transpose(v.viewProjection);  // rows of the matrix as columns
    const Vec4 rows[4] = {m[0], m[1], m[2], m[3]};
    // A point is inside when -w <= x, y, z <= w in clip space, so each sum or difference with the
    // w row is one plane, positive on the inner side.
    const Vec4 raw[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                         rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    // Dividing by the normal's length makes the plane test a distance in world units, which
    // sphereVisible() compares with a radius.
    for (int i = 0; i < 6; ++i) v.planes[i] = raw[i] / glm::length(Vec3(raw[i]));

    const RenderSettings defaults;
    const RenderSettings* settings = world.system<RenderSettings>();
    if (!settings) settings = &defaults;
    // Only borrowed, so the material has to outlive the view.
    v.sky = settings->sky.get();
    v.clearColor = settings->clearColor;
    const Vec3 above = v.sky ? glm::mix(v.sky->horizon, v.sky->zenith, 0.5f) : kDefaultAmbientSky;
    const Vec3 below = v.sky ? v.sky->ground : kDefaultAmbientGround;
    v.ambientSky = above * settings->ambientIntensity;
    v.ambientGround = below * settings->ambientIntensity;
    // Fog takes the horizon's colour so that distant meshes fade into the sky behind them.
    v.fogColor = v.sky ? v.sky->horizon : settings->clearColor;
    v.fogStart = settings->fogStart;
    v.fogEnd = settings->fogEnd;
    v.skyBelowHorizon = skyBelowHorizon(settings->floor, v.cameraPosition, camera.farClip);
    // Without a light the defaults stay: black light travelling straight down, which puts
    // SkyPass's sun directly overhead.
    if (const Light* light = Light::main(world)) {
        v.lightDirection = light->direction();
        v.lightColor = light->color * light->intensity;
    }
    return v;
}

}  // namespace dh
