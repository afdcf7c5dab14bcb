/*
 * Bakes a navigation mesh through a folder of files named by the hash of their input and settings.
 * bake() first tries the file for the key; if it can't be read or is refused, the mesh is baked
 * and written out, and the oldest files are trimmed. Failing to write the file costs only a
 * warning.
 */
#include "engine/navigation/nav_mesh_cache.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#include "services/atomic_file.h"
#include "services/log.h"
#include "services/small_file.h"

namespace dh {
namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;
void dropOldest(const std::filesystem::path& folder) {
    constexpr std::size_t kMaxFiles = NavMeshCache::kMaxFiles;
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") files.emplace_back(e.last_write_time(ec), e.path());
    if (files.size() <= kMaxFiles) return;
    std::sort(files.begin(), files.end());
    // Sorted oldest first by write time; with kMaxFiles + 2 files, i takes 0 and 1 and those two
    // go.
    for (std::size_t i = 0; i + kMaxFiles < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace

std::filesystem::path NavMeshCache::fileOf(const NavMesh::Key& key) const {
    // 32 hex digits, the extension and the terminator take 41 characters.
    char name[48];
    std::snprintf(name, sizeof name, "%016" PRIx64 "%016" PRIx64 ".navmesh", key.first, key.second);
    return folder_ / name;
}

bool NavMeshCache::bake(NavMesh& mesh, const NavMesh::Input& input, const NavMesh::Settings& settings) {
    const NavMesh::Key key = NavMesh::keyOf(input, settings);
    const std::filesystem::path file = fileOf(key);
    const SmallFile cached = readSmallFile(file, kMaxFileBytes);
    if (cached.ok()) {
        if (mesh.fromBytes(cached.text, key, settings)) {
            ++loads_;
            return true;
        }
        log::warn("navigation: cached mesh " + file.filename().string() + " refused; baking it again");
    }
    ++bakes_;
    // A failed bake writes nothing, so the same input is baked again next time.
    if (!mesh.bake(input, settings)) return false;
    std::string error;
    if (writeFileAtomically(file, mesh.toBytes(key), error))
        dropOldest(folder_);
    else
        log::warn("navigation: mesh not cached: " + error);
    return true;
}

}  // namespace dh
