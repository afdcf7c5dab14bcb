// Start-up cost of the synthesized music (every clip at 44.1 kHz) beside the sound effects',
// and the seconds of music made per second of synthesis. Clips are rendered side by side on up to
// two threads, so the times are wall-clock.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "content/music_clips.h"
#include "content/sound_clips.h"
#include "engine/parallel_jobs.h"

namespace {

double seconds(const dh::MusicClips& m) {
    double s = m.finish->length();
    for (const auto& c : m.preRace) s += c->length();
    for (const auto& c : m.raceBase) s += c->length();
    for (const auto& c : m.raceLayers) s += c->length();
    for (const auto& c : m.menu) s += c->length();
    return s;
}

void BM_MusicSynthesis(benchmark::State& state) {
    double made = 0.0;
    for (auto _ : state) {
        const dh::MusicClips m = dh::synthesizeMusicClips(44100, true);
        made += seconds(m);
        benchmark::DoNotOptimize(m.finish->pcm.data());
    }
    state.counters["music_s_per_s"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
    state.counters["megabytes"] = seconds(dh::synthesizeMusicClips(44100, false)) * 44100 * sizeof(std::int16_t) / 1e6;
    state.counters["threads"] = dh::jobThreads();
}
BENCHMARK(BM_MusicSynthesis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SoundSynthesis(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dh::synthesizeSoundClips(44100, true).engineLoop->pcm.data());
}
BENCHMARK(BM_SoundSynthesis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
