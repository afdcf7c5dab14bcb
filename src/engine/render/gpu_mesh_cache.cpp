/*
 * Uploads a mesh into a vertex array with its own vertex and index buffer the first time get() is
 * asked for it, and returns that same copy afterwards. Entries hold weak references, so the cache
 * keeps no mesh alive; sweep() deletes the GL objects of the meshes that died. The data is copied
 * once per entry, so later edits to a live mesh do not reach its GPU copy.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <algorithm>

#include <cstddef>

namespace dh {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, e] : entries_) release(e.gpu);
}

void GpuMeshCache::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

namespace {

float longestEdge(const Mesh& mesh) {
    float longest = 0.0f;
    const auto& v = mesh.vertices;
    const auto& i = mesh.indices;
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        // A triangle with an index past the vertex array is skipped, as reading its corners would
        // run off the end.
        if (i[t] >= v.size() || i[t + 1] >= v.size() || i[t + 2] >= v.size()) continue;
        const Vec3 &a = v[i[t]].position, &b = v[i[t + 1]].position, &c = v[i[t + 2]].position;
        longest = std::max({longest, glm::length(b - a), glm::length(c - b), glm::length(a - c)});
    }
    return longest;
}

}  // namespace

void describeMeshVertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

const GpuMesh* GpuMeshCache::get(const MeshRef& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // An expired reference locks to null, which cannot equal the non-null mesh checked above,
        // so a stale entry falls through to be replaced.
        if (it->second.source.lock() == mesh) return &it->second.gpu;
        release(it->second.gpu);  // the address was reused by another mesh
        entries_.erase(it);
    }
    Entry e;
    e.source = mesh;
    glGenVertexArrays(1, &e.gpu.vao);
    glGenBuffers(1, &e.gpu.vbo);
    glGenBuffers(1, &e.gpu.ibo);
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound by now and stay bound until the
    // buffer is filled.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    describeMeshVertices();
    glBindVertexArray(0);
    e.gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    e.gpu.longestEdge = longestEdge(*mesh);
    // References to unordered_map elements survive a rehash, so the returned pointer holds until
    // this entry is erased.
    auto [pos, inserted] = entries_.emplace(mesh.get(), std::move(e));
    return &pos->second.gpu;
}

void GpuMeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dh
