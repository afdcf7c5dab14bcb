/*
 * Sorts a mesh's triangles into one piece per occupied grid cell in a single pass, then names,
 * bounds and returns the pieces in the map's key order. A vertex shared by triangles of different
 * cells is copied into each of their pieces.
 */
#include "content/mesh_chunks.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace dh {

std::vector<MeshRef> splitMeshByCell(const Mesh& mesh, float cell) {
    struct Piece {
        std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
        std::map<std::uint32_t, std::uint32_t> index;  // the whole mesh's vertex -> the piece's
    };
    std::map<std::pair<long, long>, Piece> cells;  // by (z, x): row by row
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 centroid = (mesh.vertices[mesh.indices[i]].position + mesh.vertices[mesh.indices[i + 1]].position +
                               mesh.vertices[mesh.indices[i + 2]].position) /
                              3.0f;
        // floor, since a plain cast rounds towards zero: with cell 10, x = -3 goes to column -1
        // instead of joining x = 3 in column 0.
        const std::pair<long, long> key{static_cast<long>(std::floor(centroid.z / cell)),
                                        static_cast<long>(std::floor(centroid.x / cell))};
        Piece& p = cells[key];
        for (std::size_t k = i; k < i + 3; ++k) {
            const std::uint32_t from = mesh.indices[k];
            // The current size is the slot a new vertex would take; it is stored only if this
            // piece lacks the vertex.
            auto [at, added] = p.index.try_emplace(from, static_cast<std::uint32_t>(p.mesh->vertices.size()));
            if (added) p.mesh->vertices.push_back(mesh.vertices[from]);
            p.mesh->indices.push_back(at->second);
        }
    }
    std::vector<MeshRef> out;
    out.reserve(cells.size());
    for (auto& [key, p] : cells) {
        p.mesh->name = mesh.name + std::to_string(out.size());
        p.mesh->computeBounds();
        out.push_back(std::move(p.mesh));
    }
    return out;
}

}  // namespace dh
