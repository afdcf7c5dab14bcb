// What loading each track file costs a race: reading and laying out the file, building the track
// (road, walls, ground, the theme's props, gates, the track objects) and baking the zombies'
// navigation mesh from it. One benchmark per file of assets/tracks; an iteration is one whole load
// into a fresh world, and the counters split it into its three parts (milliseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/race_scene/race_scene.h"
#include "content/track_objects/track_objects.h"
#include "content/tracks/track_builder.h"
#include "content/tracks/track_reader.h"
#include "engine/navigation/navigation_system.h"
#include "engine/physics/physics_system.h"
#include "engine/world.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_TrackLoad(benchmark::State& state, int track) {
    double layout = 0.0, build = 0.0, bake = 0.0;
    int tiles = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        dh::TrackFile file;
        dh::TrackLayout laid;
        std::string error;
        if (!dh::readTrackFile(dh::trackFilePath(track), file, error) || !dh::layoutTrack(file, laid, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        layout += msSince(t);
        dh::World world;
        dh::PhysicsSystem::install(world);
        auto& nav = dh::NavigationSystem::install(world);
        t = Clock::now();
        const dh::BuiltTrack built = dh::buildTrack(world, laid, static_cast<unsigned>(track) + 1u);
        dh::buildTrackObjects(world, built.root, laid, nullptr);
        build += msSince(t);
        t = Clock::now();
        benchmark::DoNotOptimize(nav.bake());
        bake += msSince(t);
        tiles = nav.mesh().tileCount();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["layout_ms"] = layout / n;
    state.counters["build_ms"] = build / n;
    state.counters["bake_ms"] = bake / n;
    state.counters["tiles"] = tiles;
}

const bool registered = [] {
    for (int n = 0; n < dh::kTrackCount; ++n)
        if (std::filesystem::exists(dh::trackFilePath(n)))
            benchmark::RegisterBenchmark(("BM_TrackLoad/" + std::to_string(n)).c_str(), BM_TrackLoad, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
