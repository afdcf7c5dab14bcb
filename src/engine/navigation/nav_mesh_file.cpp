// NavMesh to and from bytes, for the cache of baked meshes. The block: a magic word and format
// number, the key of the bake, Detour's mesh parameters, each tile's data as Detour built it,
// and a hash of all that. Read back, every tile's layout is checked against its header before
// Detour sees it, so a cut or altered file is refused instead of read past its end.
#include <cstring>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/bytes_hash.h"
#include "engine/navigation/nav_mesh.h"

namespace dh {
namespace {

constexpr char kMagic[8] = {'D', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kMaxTiles = 1 << 14;
constexpr std::uint32_t kMaxTileBytes = 64u << 20;

// Appends the raw bytes of v in this machine's layout and byte order, so T must be trivially
// copyable and fromBytes must get the same types in the same order.
template <class T>
void put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Walks a block from front to back. `at` never passes in.size(), so the subtraction in get cannot
// wrap; a get that fails leaves v and `at` as they were. Fields are copied out with memcpy because
// they may start at unaligned offsets.
struct Reader {
    std::string_view in;
    std::size_t at = 0;
    template <class T>
    bool get(T& v) {
        if (in.size() - at < sizeof v) return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

// The size Detour's tile builder gives a tile of this header, or -1 when a count is absurd.
long long tileBytesOf(const dtMeshHeader& h) {
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // With counts held to 4,194,304, the long long sums below cannot overflow.
    for (int c : counts)
        if (c < 0 || c > (1 << 22)) return -1;
    // Rounds up to a multiple of 4, as Detour pads its sections: 13 becomes (13 + 3) & ~3 = 16,
    // and 16 stays 16.
    const auto align = [](long long x) { return (x + 3) & ~3LL; };
    return align(sizeof(dtMeshHeader)) + align(12LL * h.vertCount) + align(sizeof(dtPoly) * 1LL * h.polyCount) +
           align(sizeof(dtLink) * 1LL * h.maxLinkCount) + align(sizeof(dtPolyDetail) * 1LL * h.detailMeshCount) +
           align(12LL * h.detailVertCount) + align(4LL * h.detailTriCount) +
           align(sizeof(dtBVNode) * 1LL * h.bvNodeCount) + align(sizeof(dtOffMeshConnection) * 1LL * h.offMeshConCount);
}

// Indices inside the tile point inside it: polygon corners and neighbours, detail ranges and
// triangles, and the tree's skips.
bool tileIndicesInRange(const unsigned char* data) {
    // Call this only once tileBytesOf has matched the tile's size: the section pointers below
    // follow the header's counts in that same order and rely on the match to stay inside the tile.
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    const unsigned char* polys = data + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(12 * h.vertCount);
    const unsigned char* details = polys + dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount) +
                                   dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
    const unsigned char* tris = details + dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                                dtAlign4(12 * h.detailVertCount);
    const unsigned char* nodes = tris + dtAlign4(4 * h.detailTriCount);
    if (h.detailMeshCount != h.polyCount) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, polys + sizeof(dtPoly) * static_cast<std::size_t>(i), sizeof poly);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
            return false;
        for (int k = 0; k < poly.vertCount; ++k) {
            if (poly.verts[k] >= h.vertCount) return false;
            // A neighbour is stored as its index plus one, with 0 for none, so polyCount itself is
            // valid: of 10 polygons, 10 names the last and 11 is refused. With DT_EXT_LINK set,
            // the value marks a side on the tile's border, not a polygon.
            if (!(poly.neis[k] & DT_EXT_LINK) && poly.neis[k] > h.polyCount) return false;
        }
        dtPolyDetail d;
        std::memcpy(&d, details + sizeof(dtPolyDetail) * static_cast<std::size_t>(i), sizeof d);
        // Widened first, since a base near the top of 32 bits plus a count would wrap round to a
        // small number and pass.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
            return false;
        // Corner numbers below poly.vertCount are the polygon's own, and the rest run on into its
        // detail vertices: with 4 and 2, 0 to 5 are valid. A triangle's fourth byte holds flags,
        // so k stops at 2.
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[4 * (d.triBase + t) + static_cast<unsigned>(k)] >= poly.vertCount + d.vertCount) return false;
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, nodes + sizeof(dtBVNode) * static_cast<std::size_t>(i), sizeof n);
        // A leaf names a polygon; an inner node skips ahead past its children, never back.
        if (n.i >= 0 ? n.i >= h.polyCount : i - static_cast<long long>(n.i) > h.bvNodeCount) return false;
    }
    return h.offMeshConCount == 0;  // the bake makes none
}

}  // namespace

// Gives an empty string when there is no mesh. The tile count is written before the tiles, so a
// first pass counts the filled slots; both passes must use the same test, or the count would not
// match what follows.
std::string NavMesh::toBytes(const Key& key) const {
    std::string out;
    if (!mesh_) return out;
    const dtNavMesh& m = *mesh_;
    std::uint32_t tiles = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++tiles;
    out.append(kMagic, sizeof kMagic);
    put(out, kFormat);
    put(out, tiles);
    put(out, key.first);
    put(out, key.second);
    const dtNavMeshParams* params = m.getParams();
    put(out, *params);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        put(out, static_cast<std::uint32_t>(t->dataSize));
        out.append(reinterpret_cast<const char*>(t->data), static_cast<std::size_t>(t->dataSize));
    }
    BytesHash h;
    h.add(out.data(), out.size());
    put(out, h.first());
    put(out, h.second());
    return out;
}

// Builds the mesh in a local and adopts it only at the end, so a refusal before that leaves this
// one cleared. settings_ takes the caller's settings even then, as the block holds only the key.
bool NavMesh::fromBytes(std::string_view bytes, const Key& key, const Settings& settings) {
    clear();
    settings_ = settings;
    constexpr std::size_t kHashBytes = 16;
    // At least 8 + 16 = 24 bytes, or the subtraction for body would wrap.
    if (bytes.size() < sizeof kMagic + kHashBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const std::string_view body = bytes.substr(0, bytes.size() - kHashBytes);
    BytesHash h;
    h.add(body.data(), body.size());
    std::uint64_t first = 0, second = 0;
    std::memcpy(&first, bytes.data() + body.size(), 8);
    std::memcpy(&second, bytes.data() + body.size() + 8, 8);
    if (first != h.first() || second != h.second()) return false;

    Reader r{body, sizeof kMagic};
    std::uint32_t format = 0, tiles = 0;
    Key stored;
    dtNavMeshParams params{};
    if (!r.get(format) || format != kFormat || !r.get(tiles) || tiles == 0 || tiles > kMaxTiles ||
        !r.get(stored.first) || !r.get(stored.second) || !(stored == key) || !r.get(params))
        return false;
    if (params.maxTiles < static_cast<int>(tiles) || params.maxTiles > static_cast<int>(kMaxTiles) ||
        params.maxPolys < 1 || params.maxPolys > (1 << 22))
        return false;

    MeshPtr mesh(dtAllocNavMesh(), dtFreeNavMesh);
    if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
    for (std::uint32_t i = 0; i < tiles; ++i) {
        std::uint32_t size = 0;
        // The size must cover a header, which is copied out next, and fit in what is left of body.
        if (!r.get(size) || size < sizeof(dtMeshHeader) || size > kMaxTileBytes || body.size() - r.at < size)
            return false;
        const unsigned char* src = reinterpret_cast<const unsigned char*>(body.data() + r.at);
        r.at += size;
        dtMeshHeader header;
        std::memcpy(&header, src, sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION ||
            tileBytesOf(header) != static_cast<long long>(size) || header.polyCount > params.maxPolys ||
            !tileIndicesInRange(src))
            return false;
        // The mesh needs its own copy from dtAlloc: with DT_TILE_FREE_DATA it later releases the
        // tile through dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return false;
        std::memcpy(data, src, size);
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            // A failed addTile has not taken the buffer, so it is still ours to free.
            dtFree(data);
            return false;
        }
    }
    if (r.at != body.size()) return false;
    return adopt(std::move(mesh));
}

}  // namespace dh
