// Big static meshes cut into pieces for drawing, so the renderer's per-renderer view culling can
// skip the parts out of view. Only what is drawn is cut: colliders keep the whole mesh.
#pragma once

#include <vector>

#include "engine/render_model/mesh.h"

namespace dh {

// The mesh cut by a square grid of `cell` metres in x/z: each triangle goes to the cell its
// centroid falls in, each piece keeps only the vertices its triangles use (re-indexed, in their
// order of first use), triangles keep their order. Pieces come row by row (z, then x), empty
// cells left out, each named after the mesh with its number, bounds computed.
std::vector<MeshRef> splitMeshByCell(const Mesh& mesh, float cell);

}  // namespace dh
