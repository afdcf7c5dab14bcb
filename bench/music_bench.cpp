// Start-up cost of the synthesized music (every clip at 44.1 kHz: written, and rendered once to
// find its loudest sample) beside the sound effects', and what playing the music costs the sound
// device's thread: seconds of music a reader makes per second of one core. Clips are made side by
// side on up to two threads, so the start-up times are wall-clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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
        benchmark::DoNotOptimize(m.finish->stream.get());
    }
    state.counters["music_s_per_s"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
    // What the samples would take if they were held as 16-bit.
    state.counters["megabytes_if_held"] = seconds(dh::synthesizeMusicClips(44100, false)) * 44100 * sizeof(std::int16_t) / 1e6;
    state.counters["threads"] = dh::jobThreads();
}
BENCHMARK(BM_MusicSynthesis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A race's base track read as a voice reads it, a window at a time.
void BM_MusicPlaying(benchmark::State& state) {
    const dh::MusicClips m = dh::synthesizeMusicClips(44100, true);
    std::vector<float> window(1024);
    double made = 0.0;
    for (auto _ : state) {
        for (const auto& c : {m.raceBase[0], m.raceLayers[1]}) {
            auto reader = c->stream->open();
            for (std::size_t at = 0; at < c->frames(); at += window.size()) reader->read(window.data(), window.size());
            benchmark::DoNotOptimize(window.data());
            made += c->length();
        }
    }
    state.counters["music_s_per_cpu_s"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MusicPlaying)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SoundSynthesis(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dh::synthesizeSoundClips(44100, true).engineLoop->pcm.data());
}
BENCHMARK(BM_SoundSynthesis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
