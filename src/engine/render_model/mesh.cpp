/*
 * Computes the local box, starting from the first vertex so that a mesh away from the origin does
 * not include it.
 */
#include "engine/render_model/mesh.h"

#include <algorithm>

namespace dh {

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

}  // namespace dh
