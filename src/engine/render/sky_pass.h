// Fills the background with the scene's sky material: gradient, sun disc toward the light, clouds.
#pragma once

#include "engine/render/gl_program.h"
#include "engine/render/scene_view.h"

namespace dh {

class SkyPass {
public:
    SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;
    ~SkyPass();
    // Draws nothing when the view has no sky.
    void draw(const SceneView& view);

private:
    GlProgram program_;
    struct Uniforms {
        GLint inverseViewProjection, cameraPosition, zenith, horizon, ground, sunDirection, sunColor, sunSize,
            cloudColor, cloudCover, sharpness;
    } u_{};
    GLuint vao_ = 0;
};

}  // namespace dh
