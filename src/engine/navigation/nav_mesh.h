// A navigation mesh baked with Recast from world-space triangles, and the Detour queries agents
// walk with. Baked in square tiles, so a long, thin track costs only the tiles it touches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace dh {

class NavMesh {
public:
    struct Settings {
        float cellSize = 0.3f;       // world units across
        float cellHeight = 0.2f;     // world units up
        float agentHeight = 2.0f;    // clearance an agent needs
        float agentRadius = 0.4f;    // kept from walls and edges
        float agentMaxClimb = 0.6f;  // highest step walked up
        float agentMaxSlope = 45.0f; // degrees
        int tileCells = 64;          // tile edge, in cells
    };
    // One triangle of the bake input; `walkable` false makes it a wall or roof only.
    struct Input {
        std::vector<Vec3> vertices;
        std::vector<int> indices;       // three per triangle
        std::vector<bool> walkable;     // one per triangle
    };

    // Names one bake: its input, its settings and the bake's own configuration hashed together.
    struct Key {
        std::uint64_t first = 0, second = 0;
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(const Input& input, const Settings& settings);

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. False (and no mesh) when nothing walkable came out of the input.
    bool bake(const Input& input, const Settings& settings);
    void clear();
    // The baked tiles as one block of bytes (nav_mesh_file.cpp), and the mesh back from one.
    // A block with another key, damaged or cut short is refused: false, and the mesh is empty.
    std::string toBytes(const Key& key) const;
    bool fromBytes(std::string_view bytes, const Key& key, const Settings& settings);
    bool empty() const { return !mesh_; }
    int tileCount() const;
    const Settings& settings() const { return settings_; }

    // Nearest point on the mesh within `reach` (horizontal) and 2 x agentHeight (vertical).
    bool nearestPoint(const Vec3& near, float reach, Vec3& onMesh) const;
    // Corners of the shortest path from `start` to `end` (both snapped to the mesh), at most
    // `maxCorners`, the first being the start. When `end` cannot be reached the path ends at the
    // reachable point nearest to it. `complete` is false when the corners ran out first.
    // No heap allocation.
    int findPath(const Vec3& start, const Vec3& end, Vec3* corners, int maxCorners, bool& complete) const;

private:
    using MeshPtr = std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)>;
    using QueryPtr = std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)>;
    // Takes a filled mesh and opens its query; false (the old mesh kept) when the query fails.
    bool adopt(MeshPtr mesh);

    Settings settings_;
    MeshPtr mesh_;
    QueryPtr query_;
};

}  // namespace dh
