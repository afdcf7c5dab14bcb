// Lifetime and path queries of NavMesh; the Recast bake is in nav_mesh_bake.cpp.
#include "engine/navigation/nav_mesh.h"

#include <algorithm>
#include <utility>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace dh {
namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCornersPerQuery = 64;
constexpr int kQueryNodes = 2048;

// Detour takes points as float[3]; this relies on x, y and z lying next to each other in Vec3.
const float* xyz(const Vec3& v) { return &v.x; }

}  // namespace

NavMesh::NavMesh() : mesh_(nullptr, dtFreeNavMesh), query_(nullptr, dtFreeNavMeshQuery) {}

NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    // The query holds a raw pointer to the mesh, so it goes first.
    query_.reset();
    mesh_.reset();
}

bool NavMesh::adopt(MeshPtr mesh) {
    QueryPtr query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    // The new query is tried before either member changes; on failure both it and the passed mesh
    // are freed on return.
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return false;
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    return true;
}

int NavMesh::tileCount() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (t && t->header) ++n;
    }
    return n;
}

bool NavMesh::nearestPoint(const Vec3& near, float reach, Vec3& onMesh) const {
    if (!query_) return false;
    const dtQueryFilter filter;
    // Half sizes of the search box: with agentHeight 2 it looks 4 units up and 4 down.
    const float extents[3] = {reach, 2.0f * settings_.agentHeight, reach};
    dtPolyRef ref = 0;
    float at[3];
    // Finding nothing in the box still counts as success in Detour, so the zero ref has to be
    // tested too.
    if (dtStatusFailed(query_->findNearestPoly(xyz(near), extents, &filter, &ref, at)) || !ref) return false;
    onMesh = Vec3(at[0], at[1], at[2]);
    return true;
}

int NavMesh::findPath(const Vec3& start, const Vec3& end, Vec3* corners, int maxCorners, bool& complete) const {
    complete = false;
    if (!query_ || maxCorners < 1) return 0;
    const dtQueryFilter filter;
    // At radius 0.4 the floor of 2 units wins over 1.6; a radius of 1 searches 4 units out.
    const float reach = std::max(2.0f, 4.0f * settings_.agentRadius);
    const float extents[3] = {reach, 2.0f * settings_.agentHeight, reach};
    dtPolyRef startRef = 0, endRef = 0;
    float from[3], to[3];
    if (dtStatusFailed(query_->findNearestPoly(xyz(start), extents, &filter, &startRef, from)) || !startRef) return 0;
    if (dtStatusFailed(query_->findNearestPoly(xyz(end), extents, &filter, &endRef, to)) || !endRef) return 0;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, from, to, &filter, polys, &polyCount, kMaxPathPolys)) ||
        polyCount == 0)
        return 0;
    // A partial path ends at the point of its last polygon nearest to the goal.
    float goal[3] = {to[0], to[1], to[2]};
    // Without this, the straight path would aim at a point outside the last polygon of the
    // corridor.
    if (polys[polyCount - 1] != endRef) query_->closestPointOnPoly(polys[polyCount - 1], to, goal, nullptr);

    float straight[kMaxCornersPerQuery * 3];
    unsigned char flags[kMaxCornersPerQuery];
    dtPolyRef refs[kMaxCornersPerQuery];
    int count = 0;
    const int limit = std::min(maxCorners, kMaxCornersPerQuery);
    if (dtStatusFailed(query_->findStraightPath(from, goal, polys, polyCount, straight, flags, refs, &count, limit)) ||
        count == 0)
        return 0;
    for (int i = 0; i < count; ++i) corners[i] = Vec3(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    // Detour sets the end flag only on the goal's own corner; when limit cuts the list short the
    // last corner lacks it, and NavAgent plans again from there.
    complete = (flags[count - 1] & DT_STRAIGHTPATH_END) != 0;
    return count;
}

}  // namespace dh
