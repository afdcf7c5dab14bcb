// A whole headless race per track: eight computer-driven cars (the player's on the autopilot)
// from the scene load to the evaluated result, against the game server over loopback HTTP.
// The server's clock follows the virtual clock, as in the race integration tests, so it takes
// the race as run in simulated time, and every answer arrives at the first frame after its
// request (the frame waits for it), so a run does not depend on how fast the server answers
// and the same build always runs the same race. The profile is readied before the timing
// starts; the timed part is the scene load (track build, navigation bake), the race and the
// result save, waits for the server included.
//
// Counters: simulated race seconds per wall second over all runs and in the fastest run (on a
// shared machine the fastest is the one least disturbed), the same per CPU second of this
// process (the server's threads included), and the process's peak resident memory so far
// (getrusage; it never goes down, so a later track shows the most of the runs before it too).
// The finishing order of the first run of each track goes to stderr, to check a change left
// the race as it was. Second argument: extra zombies stood along the road at the start, on top
// of the track's own spawners (40: the crowd the navigation agents are measured with).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/race_scene/race_run.h"
#include "content/race_scene/race_scene.h"
#include "content/track_objects/track_objects.h"
#include "engine/game_object.h"
#include "track/zombie.h"
#include "vehicles/change_point.h"
#include "engine/world.h"
#include "profile/data.h"
#include "support/race_client.h"
#include "support/scratch_game_server.h"

namespace {

using namespace dh;

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// `count` zombies on the lane waypoints of the route, spread over its sections.
void standZombies(World& w, int count, const SoundsRef& sounds) {
    std::vector<changePoint*> gates;
    w.forEachObject([&](GameObject& o) {
        if (auto* g = o.getComponent<changePoint>()) gates.push_back(g);
    });
    const std::vector<Template> models = zombieTemplates(sounds);
    for (int i = 0; i < count && !gates.empty(); ++i) {
        changePoint* g = gates[static_cast<std::size_t>(i) * gates.size() / static_cast<std::size_t>(count)];
        const Transform* lane = g->points[static_cast<std::size_t>(i) % g->points.size()];
        w.instantiate(models[static_cast<std::size_t>(i) % models.size()], lane->position(), lane->rotation());
    }
}

void BM_Race(benchmark::State& state) {
    const int track = static_cast<int>(state.range(0));
    const int crowd = static_cast<int>(state.range(1));
    static std::set<std::pair<int, int>> reported;
    static const auto sounds = std::make_shared<const SoundClips>(synthesizeSoundClips());
    double simulated = 0.0, wall = 0.0, cpu = 0.0, best = 0.0;
    for (auto _ : state) {
        test::ScratchGameServer server;
        Data::resetClassFields();
        const auto client = test::raceClient(server.url(), "race-bench-" + std::to_string(track), sounds);
        World& world = client->world;
        if (!registerRaceScenes(world, RaceSceneContent{sounds}).empty()) {
            state.SkipWithError("the race scenes did not register");
            return;
        }
        std::string error;
        if (!prepareRaceProfile(world, track, {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }

        RaceRunOptions o;
        o.track = track;
        o.prepareProfile = false;
        bool stood = false;
        o.eachFrame = [&](World& w) {
            server.follow(w.now());
            if (!stood) standZombies(w, crowd, sounds), stood = true;
        };
        const double cpu0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const RaceRunReport r = runRace(world, o);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += cpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
        if (!r.evaluated) {
            state.SkipWithError(("no result: " + r.error).c_str());
            return;
        }
        if (reported.insert({track, crowd}).second)
            std::cerr << "track " << track << ", " << crowd << " extra zombies\n" << formatRaceReport(r);
        simulated += r.simulated;
        wall += seconds;
        best = std::max(best, r.simulated / seconds);
        Data::resetClassFields();
    }
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_per_wall"] = simulated / wall;
    state.counters["best_sim_per_wall"] = best;
    state.counters["sim_per_cpu"] = simulated / cpu;
    state.counters["peak_rss_MB"] = peakRssMb();
}

}  // namespace

BENCHMARK(BM_Race)
    ->ArgsProduct({{0, 1, 2}, {0, 40}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
