// The Recast bake: one tile at a time over the input's bounds, tiles without triangles skipped.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/navigation/bytes_hash.h"
#include "engine/navigation/nav_mesh.h"

namespace dh {
namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads the vertices as packed floats");

// Has to be non-zero: the default dtQueryFilter used by NavMesh's queries passes only polygons
// with at least one flag bit set.
constexpr unsigned short kWalkFlag = 1;
// Detour's own limit per polygon; dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;

// Recast objects must go back through Recast's own free functions. Holding them in unique_ptr with
// these deleters lets build() return early at any stage without leaking.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Smallest power of two not below v: 12 gives 16, and 0 or 1 gives 1.
unsigned int nextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

unsigned int log2Of(unsigned int pow2) {
    unsigned int n = 0;
    while ((1u << n) < pow2) ++n;
    return n;
}

// What every tile shares: the configuration and the triangles with their walkable marks.
struct TileBaker {
    // false turns off Recast's logging and timers.
    rcContext ctx{false};
    rcConfig cfg{};
    NavMesh::Settings s;
    const float* verts = nullptr;
    int vertCount = 0;
    // Borrowed from bake()'s argument, as verts is, so a TileBaker must not outlive that call.
    const NavMesh::Input* input = nullptr;
    std::vector<unsigned char> areas;  // per input triangle
    std::vector<float> triBounds;      // per input triangle: min x, min z, max x, max z
    std::vector<int> tileTris;         // scratch
    std::vector<unsigned char> tileAreas;

    // Builds tile (tx, ty); nullptr when it holds nothing walkable.
    unsigned char* build(int tx, int ty, const float* origin, float top, int& size) {
        // Each tile is rasterized with a border around it so that its edges see the neighbouring
        // geometry. By default a tile spans 64 * 0.3 = 19.2 units and the border is 5 cells or 1.5
        // units, so tile 1 covers 17.7 to 39.9 from the origin.
        const float tileSpan = static_cast<float>(cfg.tileSize) * cfg.cs;
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        rcConfig c = cfg;
        c.bmin[0] = origin[0] + static_cast<float>(tx) * tileSpan - border;
        c.bmin[1] = origin[1];
        c.bmin[2] = origin[2] + static_cast<float>(ty) * tileSpan - border;
        c.bmax[0] = origin[0] + static_cast<float>(tx + 1) * tileSpan + border;
        c.bmax[1] = top;
        c.bmax[2] = origin[2] + static_cast<float>(ty + 1) * tileSpan + border;

        tileTris.clear();
        tileAreas.clear();
        bool anyWalkable = false;
        const std::size_t triCount = areas.size();
        for (std::size_t i = 0; i < triCount; ++i) {
            const float* b = &triBounds[4 * i];
            // Skips triangles whose x/z footprint misses the bordered tile. Unwalkable ones that
            // overlap are kept, since they still block the way and limit headroom.
            if (b[2] < c.bmin[0] || b[0] > c.bmax[0] || b[3] < c.bmin[2] || b[1] > c.bmax[2]) continue;
            for (int k = 0; k < 3; ++k) tileTris.push_back(input->indices[3 * i + static_cast<std::size_t>(k)]);
            tileAreas.push_back(areas[i]);
            anyWalkable = anyWalkable || areas[i] != RC_NULL_AREA;
        }
        if (!anyWalkable) return nullptr;
        const int nt = static_cast<int>(tileAreas.size());

        std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return nullptr;
        if (!rcRasterizeTriangles(&ctx, verts, vertCount, tileTris.data(), tileAreas.data(), nt, *solid,
                                  c.walkableClimb))
            return nullptr;
        // The filters run in this order on purpose: the first may make low obstacles walkable when
        // they are within climbing height, and the next two then test those spans as well for
        // ledges and for clearance.
        rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf)) return nullptr;
        solid.reset();
        // Shrinks the floor by the agent's radius, so a path can treat the agent as a point and
        // still keep it off walls.
        if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return nullptr;
        // rcBuildRegions grows its regions from this distance field, so it has to be built first.
        if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
        if (!rcBuildRegions(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return nullptr;

        std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *contours))
            return nullptr;
        // Erosion or the region size limits can leave a tile with nothing, even though it had
        // walkable triangles.
        if (contours->nconts == 0) return nullptr;
        std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
        if (!poly || !rcBuildPolyMesh(&ctx, *contours, c.maxVertsPerPoly, *poly)) return nullptr;
        std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
        if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, c.detailSampleDist, c.detailSampleMaxError, *detail))
            return nullptr;
        // Detour's 16-bit vertex indices can't address 0xffff vertices or more, and it would
        // refuse the tile.
        if (poly->npolys == 0 || poly->nverts >= 0xffff) return nullptr;
        for (int i = 0; i < poly->npolys; ++i) {
            // The flag must be set before the next line overwrites the area it is read from.
            poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
            if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = 0;
        }

        dtNavMeshCreateParams p{};
        p.verts = poly->verts;
        p.vertCount = poly->nverts;
        p.polys = poly->polys;
        p.polyAreas = poly->areas;
        p.polyFlags = poly->flags;
        p.polyCount = poly->npolys;
        p.nvp = poly->nvp;
        p.detailMeshes = detail->meshes;
        p.detailVerts = detail->verts;
        p.detailVertsCount = detail->nverts;
        p.detailTris = detail->tris;
        p.detailTriCount = detail->ntris;
        // These three are in world units, unlike the cell counts in cfg.
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentMaxClimb;
        // Detour files the tile under these grid coordinates, so they must match the position the
        // bounds were computed from.
        p.tileX = tx;
        p.tileY = ty;
        p.tileLayer = 0;
        // Recast has already taken the border off the polygon mesh's bounds, so neighbouring tiles
        // meet edge to edge.
        rcVcopy(p.bmin, poly->bmin);
        rcVcopy(p.bmax, poly->bmax);
        p.cs = c.cs;
        p.ch = c.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        // On success the caller owns data, which comes from Detour's allocator and must be
        // released with dtFree or handed to a mesh.
        if (!dtCreateNavMeshData(&p, &data, &size)) return nullptr;
        return data;
    }
};

// Recast's configuration for `settings` (the tile's bounds are set per tile).
rcConfig bakeConfig(const NavMesh::Settings& settings) {
    // Zeroing matters: the bounds are not set in this function, and keyOf hashes the whole struct
    // byte by byte, so leftover memory would change the key from run to run.
    rcConfig cfg{};
    // The floor keeps the divisions below away from zero.
    cfg.cs = std::max(0.01f, settings.cellSize);
    cfg.ch = std::max(0.01f, settings.cellHeight);
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the rounding errs on the strict side. A
    // radius of 0.4 over 0.3 cells is 1.33, stored as 2 cells, which keeps the agent 0.6 from
    // walls.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: isolated regions under 64 cells are dropped, and regions under
    // 400 are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = std::max(16, settings.tileCells);
    // The border must cover the erosion radius, plus some padding, or tile edges would be eroded
    // as if they were walls.
    cfg.borderSize = cfg.walkableRadius + 3;
    // The grid includes the border on both sides: 64 + 2 * 5 = 74 cells by default.
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    return cfg;
}

}  // namespace

NavMesh::Key NavMesh::keyOf(const Input& input, const Settings& settings) {
    // Bump when the bake's steps change in a way its configuration does not show.
    constexpr std::uint32_t kBakeRevision = 1;
    BytesHash h;
    h.addValue(kBakeRevision);
    h.addValue(DT_NAVMESH_VERSION);
    const rcConfig cfg = bakeConfig(settings);
    h.add(&cfg, sizeof cfg);
    // The raw values are hashed besides cfg because build() stores them in the tiles. Radii 0.4
    // and 0.5 both round to 2 cells, yet give different tile data.
    h.addValue(settings.agentHeight);
    h.addValue(settings.agentRadius);
    h.addValue(settings.agentMaxClimb);
    // Each array is preceded by its length, so data can't move from one array to the next and
    // leave the hash the same.
    h.addValue(input.vertices.size());
    h.add(input.vertices.data(), input.vertices.size() * sizeof(Vec3));
    h.addValue(input.indices.size());
    h.add(input.indices.data(), input.indices.size() * sizeof(int));
    // vector<bool> has no plain bytes to hash, so the marks are widened to one byte each.
    std::vector<unsigned char> walkable(input.walkable.begin(), input.walkable.end());
    h.addValue(walkable.size());
    h.add(walkable.data(), walkable.size());
    return Key{h.first(), h.second()};
}

bool NavMesh::bake(const Input& input, const Settings& settings) {
    // Clearing first means that every failure below leaves the mesh empty.
    clear();
    settings_ = settings;
    const std::size_t triCount = input.indices.size() / 3;
    if (triCount == 0 || input.walkable.size() != triCount) return false;
    // Recast doesn't check indices itself. Passing this loop also proves that vertices isn't
    // empty, which the access to vertices[0] below needs.
    for (int i : input.indices)
        if (i < 0 || static_cast<std::size_t>(i) >= input.vertices.size()) {
            std::fprintf(stderr, "navigation: bake refused: an index points past the vertices\n");
            return false;
        }

    TileBaker b;
    b.s = settings;
    b.input = &input;
    b.verts = &input.vertices[0].x;
    b.vertCount = static_cast<int>(input.vertices.size());
    b.cfg = bakeConfig(settings);
    const rcConfig& cfg = b.cfg;

    // Bounds, walkable marks (by flag and slope) and each triangle's footprint.
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    // Slope is tested as a cosine: at 45 degrees the limit is about 0.707, so a unit normal with y
    // 0.8 is walkable and one with 0.6 is not.
    const float minUp = std::cos(glm::radians(settings.agentMaxSlope));
    b.areas.assign(triCount, RC_NULL_AREA);
    b.triBounds.resize(triCount * 4);
    bool anyWalkable = false;
    for (std::size_t t = 0; t < triCount; ++t) {
        const Vec3& v0 = input.vertices[static_cast<std::size_t>(input.indices[3 * t])];
        const Vec3& v1 = input.vertices[static_cast<std::size_t>(input.indices[3 * t + 1])];
        const Vec3& v2 = input.vertices[static_cast<std::size_t>(input.indices[3 * t + 2])];
        for (const Vec3* v : {&v0, &v1, &v2})
            for (int k = 0; k < 3; ++k) {
                bmin[k] = std::min(bmin[k], (*v)[k]);
                bmax[k] = std::max(bmax[k], (*v)[k]);
            }
        const Vec3 n = glm::cross(v1 - v0, v2 - v0);
        const float len = glm::length(n);
        // The normal's sign follows the winding, so a triangle facing down is not walkable at
        // slope limits up to 90 degrees. The len test keeps degenerate triangles out of the
        // division.
        if (input.walkable[t] && len > 0.0f && n.y / len > minUp) {
            b.areas[t] = RC_WALKABLE_AREA;
            anyWalkable = true;
        }
        float* fb = &b.triBounds[4 * t];
        fb[0] = std::min({v0.x, v1.x, v2.x});
        fb[1] = std::min({v0.z, v1.z, v2.z});
        fb[2] = std::max({v0.x, v1.x, v2.x});
        fb[3] = std::max({v0.z, v1.z, v2.z});
    }
    if (!anyWalkable) return false;
    bmax[1] += settings.agentHeight;  // headroom over the highest floor

    int gridW = 0, gridH = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gridW, &gridH);
    // Rounds up so a partly filled last tile counts: 100 cells at 64 per tile give 163 / 64 = 2.
    const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesY = (gridH + cfg.tileSize - 1) / cfg.tileSize;
    // Poly references hold 22 bits for tile and polygon indices together.
    const unsigned int tileBits =
        std::min(log2Of(nextPow2(static_cast<unsigned int>(tilesX * tilesY))), 14u);
    dtNavMeshParams params{};
    // The same corner is passed to build() as its origin; the two must agree for tiles to land in
    // their grid slots.
    rcVcopy(params.orig, bmin);
    params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    // The more tiles, the fewer polygons each may hold: 12 tiles round up to 16, taking 4 bits and
    // leaving 18, or 262144 polygons per tile. At the cap of 14 bits it is 256.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);

    MeshPtr mesh(dtAllocNavMesh(), dtFreeNavMesh);
    if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
    int tiles = 0;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int size = 0;
            unsigned char* data = b.build(tx, ty, bmin, bmax[1], size);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns data only once addTile succeeds, so after a
            // failure it is freed here.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++tiles;
        }
    if (tiles == 0) return false;
    return adopt(std::move(mesh));
}

}  // namespace dh
