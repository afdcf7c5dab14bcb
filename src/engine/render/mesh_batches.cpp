/*
 * Collects small meshes for a frame, transforms them on the CPU and packs them so that each look
 * becomes one contiguous index range. add() only records pointers and a matrix; merge() sorts the
 * queue by batch and fills the shared arrays, and upload() sends them to the GPU for draw(). The
 * meshes must therefore stay alive and unchanged until the merge, and the materials for as long as
 * the batches are read.
 */
#include "engine/render/mesh_batches.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/gpu_mesh_cache.h"

namespace dh {

MeshBatches::~MeshBatches() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool MeshBatches::sameLook(const Material& a, const Material& b) {
    // A material field that changes how a surface is drawn has to be compared here, or meshes that
    // differ in it would share the first one's look.
    return a.color == b.color && a.texture == b.texture && a.textureScale == b.textureScale && a.lit == b.lit &&
           a.blend == b.blend && a.doubleSided == b.doubleSided && a.emission == b.emission;
}

void MeshBatches::begin() {
    batches_.clear();
    byMaterial_.clear();
    queued_.clear();
}

int MeshBatches::add(const Material& material, unsigned features, const Mesh& mesh, const Mat4& model) {
    int batch = -1;
    // Looks for the material's address first, which is cheaper than comparing looks. On a miss the
    // batches are searched by look, and the result is remembered for the next mesh with this
    // material and program.
    for (const auto& [m, b] : byMaterial_)
        if (m == &material && batches_[static_cast<std::size_t>(b)].features == features) batch = b;
    if (batch < 0) {
        for (std::size_t b = 0; b < batches_.size() && batch < 0; ++b)
            if (batches_[b].features == features && sameLook(*batches_[b].material, material))
                batch = static_cast<int>(b);
        if (batch < 0) {
            batch = static_cast<int>(batches_.size());
            batches_.push_back(Batch{&material, features});
        }
        byMaterial_.emplace_back(&material, batch);
    }
    ++batches_[static_cast<std::size_t>(batch)].meshes;
    queued_.push_back(Queued{batch, &mesh, model});
    return batch;
}

void MeshBatches::merge() {
    vertices_.clear();
    indices_.clear();
    // Batch after batch, each batch's meshes in the order they came.
    std::stable_sort(queued_.begin(), queued_.end(), [](const Queued& a, const Queued& b) { return a.batch < b.batch; });
    int current = -1;
    for (const Queued& q : queued_) {
        Batch& batch = batches_[static_cast<std::size_t>(q.batch)];
        if (q.batch != current) {
            current = q.batch;
            batch.firstVertex = static_cast<std::uint32_t>(vertices_.size());
            batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
        }
        const glm::mat3 linear(q.model);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // It does not keep their length: a uniform scale of 2 gives normals of length 0.5.
        const glm::mat3 normals = glm::transpose(glm::inverse(linear));
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const Vertex& v : q.mesh->vertices)
            vertices_.push_back(Vertex{Vec3(q.model * Vec4(v.position, 1.0f)), normals * v.normal, v.uv});
        // A mirroring transform turns the winding over; turn it back so the front stays the front.
        const bool mirrored = glm::determinant(linear) < 0.0f;
        const auto& in = q.mesh->indices;
        const std::uint32_t count = static_cast<std::uint32_t>(q.mesh->vertices.size());
        // Indices are shifted by the vertices already merged: with base 100, triangle 0, 1, 2
        // becomes 100, 101, 102, or 100, 102, 101 when mirrored. Triangles pointing past their own
        // mesh are dropped, since after the shift they could reach a neighbour's vertices.
        for (std::size_t t = 0; t + 2 < in.size(); t += 3) {
            if (in[t] >= count || in[t + 1] >= count || in[t + 2] >= count) continue;
            indices_.push_back(base + in[t]);
            indices_.push_back(base + in[mirrored ? t + 2 : t + 1]);
            indices_.push_back(base + in[mirrored ? t + 1 : t + 2]);
        }
        // Updated after each mesh, so the last one leaves the whole batch's range. The end is
        // inclusive, as glDrawRangeElements expects: meshes of 24 and 36 vertices in the first
        // batch give 23, then 59.
        batch.lastVertex = static_cast<std::uint32_t>(vertices_.size()) - 1;
        batch.indexCount = static_cast<std::uint32_t>(indices_.size()) - batch.firstIndex;
    }
}

void MeshBatches::upload() {
    merge();
    if (vertices_.empty()) return;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        describeMeshVertices();
    } else {
        // The vertex array remembers its index buffer and attributes, but not the array buffer
        // binding, which glBufferData needs again.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    // New storage every frame: the driver need not wait for draws that still read the last one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void MeshBatches::draw(int b) const {
    const Batch& batch = batches_[static_cast<std::size_t>(b)];
    // A batch can end up without indices when its triangles were all dropped.
    if (!batch.indexCount) return;
    glBindVertexArray(vao_);
    // The last argument is a byte offset into the index buffer: a firstIndex of 300 becomes 1200.
    glDrawRangeElements(GL_TRIANGLES, batch.firstVertex, batch.lastVertex, static_cast<GLsizei>(batch.indexCount),
                        GL_UNSIGNED_INT, reinterpret_cast<void*>(std::size_t{batch.firstIndex} * sizeof(std::uint32_t)));
}

}  // namespace dh
