// Triangle mesh data shared by content (which builds it) and the renderer (which uploads it).
// Plain CPU data: meshes exist headless too, so taps on 3D objects work without a window.
// Winding: seen from the side a face's normal points to, its corners run clockwise on screen;
// that is cross(b - a, c - a) along the outward normal in our X right, Y up, Z forward frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace dh {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    // Local bounding box; call computeBounds after filling the vertices.
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};

    void computeBounds();
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// Immutable once shared; the renderer keeps GPU copies keyed by the mesh's address while it lives.
using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace dh
