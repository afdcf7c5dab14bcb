// Laying out the largest tracks the reader accepts: the longest road (20 km of centre line) and the
// most pieces (200). The overlap check is the part that grew with the square of the road's length.
#include <benchmark/benchmark.h>

#include "content/tracks/track_layout.h"
#include "content/tracks/track_reader.h"

namespace {

dh::TrackPiece straight(float length) {
    dh::TrackPiece p;
    p.length = length;
    return p;
}

dh::TrackPiece halfTurn(bool right) {
    dh::TrackPiece p;
    p.type = dh::PieceType::curve;
    p.radius = 30.0f;
    p.angle = right ? 180.0f : -180.0f;
    p.section.sectionAngle = 90.0f;
    return p;
}

// A serpentine: `legs` straights of `leg` m joined by half turns that keep neighbouring legs apart.
dh::TrackFile serpentine(int legs, float leg) {
    dh::TrackFile f;
    f.path = "serpentine.json";
    for (int i = 0; i < legs; ++i) {
        f.pieces.push_back(straight(leg));
        if (i + 1 < legs) f.pieces.push_back(halfTurn(i % 2 == 0));
    }
    return f;
}

void layOut(benchmark::State& state, const dh::TrackFile& file) {
    double metres = 0.0;
    for (auto _ : state) {
        dh::TrackLayout layout;
        std::string error;
        if (!dh::layoutTrack(file, layout, error)) state.SkipWithError(error.c_str());
        metres = layout.length;
        benchmark::DoNotOptimize(layout);
    }
    state.counters["road_m"] = metres;
    state.counters["pieces"] = static_cast<double>(file.pieces.size());
}

void BM_LongestRoad(benchmark::State& state) { layOut(state, serpentine(20, 900.0f)); }
void BM_MostPieces(benchmark::State& state) { layOut(state, serpentine(100, 90.0f)); }

}  // namespace

BENCHMARK(BM_LongestRoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostPieces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
