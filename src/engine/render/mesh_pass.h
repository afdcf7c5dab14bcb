// Draws every visible MeshRenderer: opaque ones first, nearest first so the depth test spares the
// shading of what they hide, then transparent and additive ones back to front without writing
// depth. Objects outside the view are skipped by their bounding sphere. `betweenOpaqueAndBlended`
// runs between the two (the sky, behind depth). Small opaque meshes of one look are drawn together
// (MeshBatches), where the nearest of them comes in that order.
// Each material is drawn by a program made for the features it uses (texture, light, both sides,
// fog), compiled the first time a mesh needs it: a scene pays only for the programs it draws with.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/mesh_batches.h"
#include "engine/render/scene_view.h"

namespace dh {

class World;
class GpuMeshCache;
class TextureCache;
class MeshRenderer;
struct Material;

struct MeshPassStats {
    int drawn = 0;  // meshes
    int drawCalls = 0;
    int culled = 0;
    long long triangles = 0;
};

class MeshPass {
public:
    MeshPassStats draw(const World& world, const SceneView& view, GpuMeshCache& meshes, TextureCache& textures,
                       const std::function<void()>& betweenOpaqueAndBlended = {});
    // Programs compiled so far (each one costs the driver's compiler and memory).
    int programsCompiled() const;

    // What a material's program does; the bits of a program's index.
    enum Feature : unsigned {
        kTextured = 1,
        kLit = 2,
        kTwoSided = 4,
        kFog = 8,
        kFogPerPixel = 16,  // with kFog: for long triangles, where the distance bends across them
        kFeatureCombinations = 32
    };
    // Up to this long (metres, in the world) a triangle's edges have their fog from its corners: the
    // distance bends little across it at fog range, so the fog differs from the per-pixel one by a
    // few steps of 255 at most (2 in the races' pictures).
    static constexpr float kLongestEdgeFoggedPerVertex = 30.0f;
    static unsigned featuresOf(const Material& m, bool fog, float longestEdge = 0.0f);

private:
    struct Item {
        const MeshRenderer* renderer;
        Mat4 model;
        float depth;  // of the bounding sphere's centre along the view
        float far;    // of its far side: the opaque order
        bool merged;  // drawn in its look's batch
    };
    struct Step {
        int item;   // in opaque_, or -1
        int batch;  // or this batch
    };
    struct Program {
        GlProgram gl;
        struct Uniforms {
            GLint viewProjection, model, normalMatrix, color, texture, uvScale, emission, lightDirection,
                lightColor, ambientSky, ambientGround, fogColor, fog, cameraPosition;
        } u{};
        unsigned frame = 0;  // the last frame whose view uniforms it holds
    };
    Program& program(unsigned features);
    void drawOpaque(GpuMeshCache& meshes, TextureCache& textures, MeshPassStats& stats);
    void drawItem(const Item& item, GpuMeshCache& meshes, TextureCache& textures, MeshPassStats& stats);
    void bindMaterial(Program& p, const Material& m, TextureCache& textures);

    std::array<std::unique_ptr<Program>, kFeatureCombinations> programs_;
    const SceneView* view_ = nullptr;
    unsigned frame_ = 0;
    Program* bound_ = nullptr;
    const Material* boundMaterial_ = nullptr;
    std::vector<Item> opaque_, blended_;
    MeshBatches batches_;
    std::vector<Step> steps_;
};

}  // namespace dh
