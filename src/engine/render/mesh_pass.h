// Draws every visible MeshRenderer: opaque ones first (grouped by material), then transparent and
// additive ones back to front without writing depth. Objects outside the view are skipped by
// their bounding sphere. `betweenOpaqueAndBlended` runs between the two (the sky, behind depth).
#pragma once

#include <functional>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/scene_view.h"

namespace dh {

class World;
class GpuMeshCache;
class TextureCache;
class MeshRenderer;
struct Material;

struct MeshPassStats {
    int drawn = 0;
    int culled = 0;
    long long triangles = 0;
};

class MeshPass {
public:
    MeshPass();
    MeshPassStats draw(const World& world, const SceneView& view, GpuMeshCache& meshes, TextureCache& textures,
                       const std::function<void()>& betweenOpaqueAndBlended = {});

private:
    struct Item {
        const MeshRenderer* renderer;
        Mat4 model;
        float depth;
    };
    void drawItem(const Item& item, GpuMeshCache& meshes, TextureCache& textures, const Material*& bound,
                  MeshPassStats& stats);

    GlProgram program_;
    struct Uniforms {
        GLint viewProjection, model, normalMatrix, color, texture, uvScale, lit, emission, lightDirection,
            lightColor, ambientSky, ambientGround, fogColor, fog, cameraPosition;
    } u_{};
    std::vector<Item> opaque_, blended_;
};

}  // namespace dh
