// Baked navigation meshes kept in a folder between runs: a scene whose walkable triangles and
// bake settings were baked before loads the bake's tiles instead of baking them again (the
// bake is most of a race scene's load). Files are named by NavMesh::keyOf, so a changed track,
// layout or setting is another file; one that is damaged, cut short or holds another bake is
// refused, baked anew and replaced. A world without this system bakes every time.
#pragma once

#include <cstddef>
#include <filesystem>

#include "engine/engine_system.h"
#include "engine/navigation/nav_mesh.h"

namespace dh {

class NavMeshCache : public EngineSystem {
public:
    // Thirty tracks, a few settings each; edits leave old bakes behind, and past this many files
    // the oldest go when a new one is written.
    static constexpr std::size_t kMaxFiles = 96;

    explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The mesh of `input` with `settings`, from the folder when a sound file holds it, else
    // baked and stored (a folder that cannot be written only costs the next bake).
    bool bake(NavMesh& mesh, const NavMesh::Input& input, const NavMesh::Settings& settings);

    std::filesystem::path fileOf(const NavMesh::Key& key) const;
    const std::filesystem::path& folder() const { return folder_; }
    int loads() const { return loads_; }    // meshes read from the folder
    int bakes() const { return bakes_; }    // meshes baked (and written)

private:
    std::filesystem::path folder_;
    int loads_ = 0;
    int bakes_ = 0;
};

}  // namespace dh
