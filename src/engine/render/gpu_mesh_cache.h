// GPU copies of meshes, uploaded on first draw and kept while the mesh lives. Keyed by the mesh's
// address and checked against a weak reference, so a new mesh at a freed address is uploaded anew.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/render_model/mesh.h"

namespace dh {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    float longestEdge = 0.0f;  // of its triangles, in the mesh's own units
};

// Points the bound vertex array's attributes at the bound array buffer's Vertex layout, at the
// mesh shaders' fixed locations: 0 position, 1 normal, 2 uv.
void describeMeshVertices();

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;
    ~GpuMeshCache();

    // nullptr for an empty mesh.
    const GpuMesh* get(const MeshRef& mesh);
    // Frees the copies of meshes that no longer exist. Once per frame.
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    static void release(GpuMesh& m);
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace dh
