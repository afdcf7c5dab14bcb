// Fills what the opaque meshes left open with the scene's sky material: gradient, sun disc toward the light, clouds.
// The sky is baked into a cube map when the material or the light's direction changes, so a frame
// only looks it up (the clouds' noise per pixel cost most of a software-rendered frame); the sun's
// disc is drawn sharp over it.
#pragma once

#include "engine/render/gl_program.h"
#include "engine/render/scene_view.h"
#include "engine/render_model/sky_material.h"

namespace dh {

class SkyPass {
public:
    SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;
    ~SkyPass();
    // Draws nothing when the view has no sky. Draw it after the opaque meshes: it is tested
    // against their depth at the far plane and writes none.
    void draw(const SceneView& view);

private:
    static constexpr int kCubeSize = 256;  // texels per face edge: 1.5 MB of RGBA; the clouds are soft anyway
    struct Baked {
        bool valid = false;
        SkyMaterial sky;
        Vec3 sun{0.0f};
        bool matches(const SkyMaterial& s, const Vec3& toSun) const;
    };
    void bake(const SkyMaterial& sky, const Vec3& toSun);

    GlProgram program_;
    GlProgram bake_;
    struct Uniforms {
        GLint inverseViewProjection, cameraPosition, sunDirection, sunColor, sunSize, sky;
    } u_{};
    struct BakeUniforms {
        GLint faceForward, faceRight, faceUp, zenith, horizon, ground, sunDirection, sunColor, cloudColor, cloudCover,
            sharpness;
    } b_{};
    GLuint vao_ = 0;
    GLuint cube_ = 0;
    GLuint fbo_ = 0;
    Baked baked_;
};

}  // namespace dh
