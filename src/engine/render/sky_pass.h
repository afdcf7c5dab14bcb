// Fills what the opaque meshes left open with the scene's sky material: gradient, sun disc toward the light, clouds.
// The sky is baked into a texture around the horizon when the material or the light's direction
// changes, so a frame only looks it up (the clouds' noise per pixel cost most of a software-rendered
// frame), on a dome around the camera at the far plane; the sun's disc is drawn sharp over it.
#pragma once

#include <vector>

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
    // Texels around the horizon and from straight down to straight up: 2 MB of RGBA, as sharp as a
    // cube map of 256 texels a face.
    static constexpr int kTextureWidth = 1024, kTextureHeight = 512;
    struct Baked {
        bool valid = false;
        SkyMaterial sky;
        Vec3 sun{0.0f};
        bool matches(const SkyMaterial& s, const Vec3& toSun) const;
    };
    void bake(const SkyMaterial& sky, const Vec3& toSun);

    GlProgram dome_;
    GlProgram sun_;
    GlProgram bake_;
    struct Uniforms {
        GLint viewProjection, cameraPosition, sky;
    } u_{};
    struct SunUniforms {
        GLint viewProjection, cameraPosition, sunDirection, sunRight, sunUp, sunColor, sunEdge, sky;
    } sunU_{};
    struct BakeUniforms {
        GLint zenith, horizon, ground, sunDirection, sunColor, cloudColor, cloudCover, sharpness;
    } b_{};
    GLuint bakeVao_ = 0;  // no attributes: the bake's triangle and the sun's square come from the vertex index
    GLuint domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0;
    GLsizei domeIndexCount_ = 0;
    std::vector<float> rings_;  // the dome's ring heights, radians, from straight down up
    GLuint texture_ = 0;
    GLuint fbo_ = 0;
    Baked baked_;
};

}  // namespace dh
