// The view into the scene: the renderer draws from the main camera (the first enabled camera on
// an active object, in creation order). The view looks along the object's forward (+Z) with its
// up; the projection is left-handed like the world (X right, Y up, Z forward).
// Screen points are pixels, origin bottom-left, y up (as Input reports them).
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render_model/ray.h"

namespace dh {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // world units
    float farClip = 1000.0f;

    static Camera* main(const World& world);

    Mat4 viewMatrix() const;
    // aspect = width / height of the target.
    Mat4 projectionMatrix(float aspect) const;

    // Ray from the near plane through a screen point.
    Ray screenPointToRay(const Vec2& screenPoint, const Vec2& screenSize) const;
    // x, y in pixels; z is the distance in front of the camera (negative: behind it).
    Vec3 worldToScreenPoint(const Vec3& world, const Vec2& screenSize) const;
};

}  // namespace dh
