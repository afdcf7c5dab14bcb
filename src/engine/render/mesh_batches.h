// Small opaque meshes of one look, merged each frame into world space and drawn with one call per
// look. A software driver spends microseconds of the main thread on every draw call (state,
// constants, vertex set-up), more than a wheel's or a leaf's few dozen triangles cost it; a race
// frame holds a couple of hundred such meshes (trees, rocks, wheels, zombie limbs, pickups).
//
//   batches.begin();
//   int b = batches.add(material, features, mesh, model);   // per mesh, in draw order
//   batches.upload();                                       // then per batch: bind, draw(b)
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/render_model/material.h"
#include "engine/render_model/mesh.h"

namespace dh {

class MeshBatches {
public:
    // A mesh is merged when it has at most this many vertices and is at most this wide (metres, in
    // the world). Larger ones are drawn on their own from their cached copy: copying them each
    // frame would cost more than their draw call, and wide ones may need per-pixel fog.
    static constexpr std::size_t kMaxVertices = 320;  // a pickup's crate frame has 288
    static constexpr float kMaxDiameter = 30.0f;

    struct Batch {
        const Material* material = nullptr;  // the first one added; every other is of the same look
        unsigned features = 0;               // the program's
        std::uint32_t firstVertex = 0, lastVertex = 0;
        std::uint32_t firstIndex = 0, indexCount = 0;
        int meshes = 0;
    };

    MeshBatches() = default;
    MeshBatches(const MeshBatches&) = delete;
    MeshBatches& operator=(const MeshBatches&) = delete;
    ~MeshBatches();

    static bool mergeable(const Mesh& mesh, float worldDiameter) {
        return mesh.vertices.size() <= kMaxVertices && worldDiameter <= kMaxDiameter;
    }
    // Same colour, texture, tiling, light, sides, blend and glow: drawn alike.
    static bool sameLook(const Material& a, const Material& b);

    void begin();
    // Queues `mesh` at `model` into the batch of its look and program; returns that batch's index.
    int add(const Material& material, unsigned features, const Mesh& mesh, const Mat4& model);
    // Merges the queued meshes into world space, batch after batch (CPU only).
    void merge();
    // merge(), then the result into one vertex and one index buffer on the GPU.
    void upload();
    const std::vector<Batch>& batches() const { return batches_; }
    // Draws batch `b` with the program and material already bound; the model is the identity.
    void draw(int b) const;

    // The merged data of the last merge.
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    struct Queued {
        int batch;
        const Mesh* mesh;
        Mat4 model;
    };
    std::vector<Batch> batches_;
    std::vector<std::pair<const Material*, int>> byMaterial_;  // this frame's materials seen
    std::vector<Queued> queued_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace dh
