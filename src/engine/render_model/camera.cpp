/*
 * Builds the view and projection from the object's transform and the clip settings, and converts
 * between screen pixels and world space with them. Both conversions use the same matrices, so they
 * agree with what is drawn for the same target size.
 */
#include "engine/render_model/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/world.h"

namespace dh {

Camera* Camera::main(const World& world) {
    Camera* found = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        for (Camera* c : o.getComponents<Camera>())
            if (c->isActiveAndEnabled()) {
                found = c;
                return;
            }
    });
    return found;
}

Mat4 Camera::viewMatrix() const {
    const Vec3 eye = transform().position();
    return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The floor on aspect keeps a zero-width target from dividing by zero.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), std::max(aspect, 1e-4f), nearClip, farClip);
}

Ray Camera::screenPointToRay(const Vec2& p, const Vec2& size) const {
    const Vec2 s = glm::max(size, Vec2(1.0f));
    // Pixels to -1..1: (400, 300) on an 800x600 target gives (0, 0), the centre.
    const Vec2 ndc = p / s * 2.0f - 1.0f;
    const Mat4 inv = glm::inverse(projectionMatrix(s.x / s.y) * viewMatrix());
    // Depth runs from -1 at the near plane to 1 at the far plane, as the NO projection defines it.
    // Both points need the divide by w before they can be subtracted.
    Vec4 nearH = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farH = inv * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 nearP = Vec3(nearH) / nearH.w;
    const Vec3 farP = Vec3(farH) / farH.w;
    return Ray{nearP, glm::normalize(farP - nearP)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& size) const {
    const Vec2 s = glm::max(size, Vec2(1.0f));
    const Vec4 clip = projectionMatrix(s.x / s.y) * viewMatrix() * Vec4(world, 1.0f);
    const float depth = glm::dot(world - transform().position(), transform().forward());
    // w nears 0 in the plane through the eye, where no screen position exists.
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
    const Vec2 ndc = Vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * s.x, (ndc.y + 1.0f) * 0.5f * s.y, depth};
}

}  // namespace dh
