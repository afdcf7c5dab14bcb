// Everything the 3D passes need about one frame's view, taken from the world once per frame:
// the main camera's matrices, the light, ambient, fog and sky.
#pragma once

#include "engine/math.h"
#include "engine/render_model/sky_material.h"

namespace dh {

class World;
class Camera;

struct SceneView {
    Vec2 size{1.0f};  // pixels of the 3D target
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec3 cameraRight{kRight};
    Vec3 cameraUp{kUp};
    Vec3 cameraForward{kForward};
    float nearClip = 0.3f;

    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    Vec3 lightColor{0.0f};                   // colour * intensity; black without a light
    Vec3 ambientSky{0.0f};                   // ambient from above / below, times the ambient intensity
    Vec3 ambientGround{0.0f};
    Vec3 fogColor{0.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;  // <= fogStart: no fog

    const SkyMaterial* sky = nullptr;  // nullptr: clear to clearColor
    Vec3 clearColor{0.0f};
    // How far below the horizon (radians) the sky can show: a right angle unless the scene's
    // floor covers the view down from some angle.
    float skyBelowHorizon = 1.5707964f;
    double time = 0.0;  // world seconds, for animated effects

    // Frustum planes (xyz normal pointing inside, w offset), normalised.
    Vec4 planes[6];
    bool sphereVisible(const Vec3& centre, float radius) const;
};

// The view through `camera` into a target of `size` pixels.
SceneView makeSceneView(const World& world, const Camera& camera, const Vec2& size);

}  // namespace dh
