// Events dispatched per second by the clock with 10,000 pending timers and 1,000 live routines.
#include <benchmark/benchmark.h>

#include "engine/world.h"

namespace {

struct Looper : dh::Component {
    std::uint64_t* resumes = nullptr;
    // Loops without end. Each call keeps its own period in its coroutine frame, so one Looper can
    // host many routines; resumes must point at a live counter before the first wait ends.
    dh::Routine run(double period) {
        for (;;) {
            co_await dh::wait(period);
            ++*resumes;
        }
    }
};

void BM_ClockDispatch(benchmark::State& state) {
    dh::World world;
    std::uint64_t fired = 0;
    std::uint64_t resumes = 0;
    // 10,000 timers that keep themselves pending: each re-arms when it fires.
    std::function<void(double)> arm = [&](double period) {
        // period is copied because this call has returned by the time the timer fires; arm and
        // fired are captured by reference, so they must outlive the callbacks that run.
        world.clock().scheduleIn(period, [&, period] {
            ++fired;
            arm(period);
        });
    };
    // Periods run from 0.5 to 1.4999 s, which spreads the due times.
    for (int i = 0; i < 10000; ++i) arm(0.5 + 0.0001 * i);
    auto* host = world.createObject("host")->addComponent<Looper>();
    host->resumes = &resumes;
    for (int i = 0; i < 1000; ++i) host->startRoutine(host->run(0.1 + 0.0003 * i));

    const std::uint64_t steps0 = world.clock().stepCount(), frames0 = world.clock().frameCount();
    for (auto _ : state) world.runFor(1.0);
    const double events = static_cast<double>(fired + resumes + (world.clock().stepCount() - steps0) +
                                              (world.clock().frameCount() - frames0));
    // kIsRate divides the total by the measured time.
    state.counters["events_per_s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["pending_timers"] = static_cast<double>(world.clock().pendingTimers());
}
BENCHMARK(BM_ClockDispatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
