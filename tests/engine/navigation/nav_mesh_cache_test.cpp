#include <gtest/gtest.h>
#include <unistd.h>

#include <DetourNavMesh.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/navigation/bytes_hash.h"
#include "engine/navigation/nav_mesh_cache.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_fixture.h"

namespace dh {
namespace {

namespace fs = std::filesystem;

struct CacheFolder {
    fs::path path = fs::temp_directory_path() / ("deadheat-navcache-test-" + std::to_string(::getpid()));
    CacheFolder() { fs::remove_all(path); }
    ~CacheFolder() { fs::remove_all(path); }
};

// A floor of several tiles with two walls on it; `wallX` moves the first wall.
struct Ground {
    World world;
    NavigationSystem& nav = NavigationSystem::install(world);
    NavMeshCache* cache = nullptr;

    explicit Ground(const fs::path& folder, float wallX = -6.0f) {
        if (!folder.empty()) cache = world.addSystem<NavMeshCache>(folder);
        nav.settings.cellSize = 0.5f;
        nav.settings.cellHeight = 0.25f;
        nav.settings.tileCells = 24;
        testing::box(world, "floor", {0, -0.5f, 0}, {60, 1, 40})->getComponent<Collider>()->setWalkable(true);
        testing::box(world, "wallA", {wallX, 1, 4}, {14, 2, 1});
        testing::box(world, "wallB", {8, 1, -6}, {1, 2, 16});
    }
};

std::string bytesOf(NavMesh& mesh) { return mesh.toBytes(NavMesh::Key{}); }

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Paths between the same points are the same corner for corner.
void expectSamePaths(const NavMesh& a, const NavMesh& b) {
    const Vec3 points[] = {{-25, 0, -15}, {20, 0, 15}, {-6, 0, 8}, {10, 0, -12}, {0, 0, 0}};
    for (const Vec3& from : points)
        for (const Vec3& to : points) {
            Vec3 ca[32], cb[32];
            bool completeA = false, completeB = false;
            const int na = a.findPath(from, to, ca, 32, completeA);
            ASSERT_EQ(b.findPath(from, to, cb, 32, completeB), na);
            EXPECT_EQ(completeA, completeB);
            for (int i = 0; i < na; ++i) EXPECT_EQ(std::memcmp(&ca[i], &cb[i], sizeof(Vec3)), 0);
        }
}

// A mesh read from the cache is the baked mesh: the same tiles, byte for byte, the same paths.
TEST(NavMeshCache, AMeshReadBackIsTheMeshBaked) {
    CacheFolder folder;
    Ground fresh({});
    ASSERT_TRUE(fresh.nav.bake());
    ASSERT_GT(fresh.nav.mesh().tileCount(), 4);

    Ground first(folder.path);
    ASSERT_TRUE(first.nav.bake());
    EXPECT_EQ(first.cache->bakes(), 1);
    EXPECT_EQ(first.cache->loads(), 0);

    Ground second(folder.path);
    ASSERT_TRUE(second.nav.bake());
    EXPECT_EQ(second.cache->bakes(), 0);
    EXPECT_EQ(second.cache->loads(), 1);
    EXPECT_EQ(second.nav.mesh().tileCount(), fresh.nav.mesh().tileCount());
    EXPECT_TRUE(bytesOf(second.nav.mesh()) == bytesOf(fresh.nav.mesh()));
    expectSamePaths(fresh.nav.mesh(), second.nav.mesh());

    // Another layout or other settings are another bake, in another file.
    Ground moved(folder.path, -5.99f);
    ASSERT_TRUE(moved.nav.bake());
    EXPECT_EQ(moved.cache->bakes(), 1);
    Ground finer(folder.path);
    finer.nav.settings.agentRadius = 0.5f;
    ASSERT_TRUE(finer.nav.bake());
    EXPECT_EQ(finer.cache->bakes(), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 3);
}

// The block's hash over all but its last 16 bytes, written there again: for changes the hash
// alone would catch, so the checks behind it are reached.
std::string rehashed(std::string bytes) {
    BytesHash h;
    h.add(bytes.data(), bytes.size() - 16);
    const std::uint64_t a = h.first(), b = h.second();
    std::memcpy(bytes.data() + bytes.size() - 16, &a, 8);
    std::memcpy(bytes.data() + bytes.size() - 8, &b, 8);
    return bytes;
}

// Where the first tile's data starts: magic, format, tile count, key, Detour's parameters, size.
constexpr std::size_t kFirstTile = 8 + 4 + 4 + 16 + sizeof(dtNavMeshParams) + 4;

int intAt(const std::string& bytes, std::size_t at) {
    int v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// A cache file that is damaged, cut short, empty, of another bake, or altered behind a good
// hash is refused: the mesh is baked anew, the same as a fresh bake, and the file replaced.
TEST(NavMeshCache, ABadFileIsBakedAnewAndReplaced) {
    CacheFolder folder;
    Ground fresh({});
    ASSERT_TRUE(fresh.nav.bake());
    {
        Ground g(folder.path);
        ASSERT_TRUE(g.nav.bake());
    }
    const fs::path file = fs::directory_iterator(folder.path)->path();
    const std::string good = readAll(file);
    const std::string foreign = [&] {
        CacheFolder other;
        Ground g(other.path, 3.0f);
        EXPECT_TRUE(g.nav.bake());
        return readAll(fs::directory_iterator(other.path)->path());
    }();
    const std::size_t header = kFirstTile;
    const std::size_t firstPoly = header + ((sizeof(dtMeshHeader) + 3) & ~std::size_t(3)) +
                                  12 * static_cast<std::size_t>(intAt(good, header + offsetof(dtMeshHeader, vertCount)));

    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    };
    const Case cases[] = {
        {"a byte flipped", [&] { std::string b = good; b[b.size() / 2] ^= 0x10; return b; }},
        {"cut short", [&] { return good.substr(0, good.size() - 100); }},
        {"empty", [] { return std::string(); }},
        {"another bake's file", [&] { return foreign; }},
        {"a polygon count that does not fit the tile", [&] {
             std::string b = good;
             const int more = intAt(b, header + offsetof(dtMeshHeader, polyCount)) + 1;
             std::memcpy(b.data() + header + offsetof(dtMeshHeader, polyCount), &more, sizeof more);
             return rehashed(b);
         }},
        {"a polygon corner past the vertices", [&] {
             std::string b = good;
             const unsigned short past = 0xfff0;
             std::memcpy(b.data() + firstPoly + offsetof(dtPoly, verts), &past, sizeof past);
             return rehashed(b);
         }},
        {"a tile size past the end", [&] {
             std::string b = good;
             const std::uint32_t huge = 1u << 24;
             std::memcpy(b.data() + header - 4, &huge, sizeof huge);
             return rehashed(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(file, c.bytes());
        Ground g(folder.path);
        ASSERT_TRUE(g.nav.bake());
        EXPECT_EQ(g.cache->loads(), 0);
        EXPECT_EQ(g.cache->bakes(), 1);
        EXPECT_TRUE(bytesOf(g.nav.mesh()) == bytesOf(fresh.nav.mesh()));
        EXPECT_TRUE(readAll(file) == good);
    }
}

// Old bakes do not pile up: past the cap the oldest files go when a new one is written.
TEST(NavMeshCache, TheOldestFilesGoPastTheCap) {
    CacheFolder folder;
    fs::create_directories(folder.path);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (std::size_t i = 0; i < NavMeshCache::kMaxFiles; ++i) {
        const fs::path stale = folder.path / ("stale" + std::to_string(i) + ".navmesh");
        writeAll(stale, "old");
        fs::last_write_time(stale, old + std::chrono::seconds(i));
    }
    Ground g(folder.path);
    ASSERT_TRUE(g.nav.bake());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(NavMeshCache::kMaxFiles));
    EXPECT_FALSE(fs::exists(folder.path / "stale0.navmesh"));
    EXPECT_TRUE(fs::exists(folder.path / "stale1.navmesh"));
    Ground again(folder.path);
    ASSERT_TRUE(again.nav.bake());
    EXPECT_EQ(again.cache->loads(), 1);
}

}  // namespace
}  // namespace dh
