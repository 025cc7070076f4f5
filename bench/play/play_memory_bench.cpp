// Two hours of game time in one process: the launcher's worker plays run after run against the
// in-process game (game over, back to the title, the next run), as the launcher does all evening.
// Prints the resident memory at every game minute; it must stay flat: the last figure at most
// 1.1 times the figure at minute 10 (the first minutes fill caches and pools once).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/clock.hpp"
#include "launcher/run_controller.hpp"
#include "play/bench_folder.hpp"
#include "play/resident_memory.hpp"
#include "sim/inprocess/sim_platform.hpp"

namespace {

using namespace brakken;

constexpr double HOURS = 2.0;

void BM_TwoHoursBackToBack(benchmark::State& bench) {
    const play::BenchFolder folder("brakken-play-memory-bench");

    double at_ten = 0.0, last = 0.0, peak = 0.0;
    int runs = 0;
    for (auto _ : bench) {
        core::TestClock clock;
        core::ScopedClock use(clock);
        sim::SimPlatform desk(clock, {.seed = 11});
        launcher::RunShared shared;
        const double start = desk.game().time();
        int minute = 0;
        desk.after_step = [&](double now) {
            // The launcher's window takes the worker's lines as they come; brakken-play takes the
            // game's events.
            (void)desk.game().take_events();
            while (auto line = shared.q.try_pop())
                if (line->find(" start - ") != std::string::npos) ++runs;
            if (now - start < (minute + 1) * 60.0) return;
            ++minute;
            const double mb = static_cast<double>(play::resident_bytes()) / (1024.0 * 1024.0);
            std::fprintf(stdout, "game minute %3d  run %3d  resident %7.1f MB\n", minute, runs, mb);
            std::fflush(stdout);
            if (minute == 10) at_ten = mb;
            last = mb;
            peak = std::max(peak, mb);
            if (minute >= HOURS * 60) shared.stop_event.set();
        };
        launcher::run_worker(desk, shared, launcher::real_steps());
        desk.after_step = nullptr;
    }
    bench.counters["runs"] = runs;
    bench.counters["resident_mb_minute_10"] = at_ten;
    bench.counters["resident_mb_last"] = last;
    bench.counters["resident_mb_peak"] = peak;
    bench.counters["last_over_minute_10"] = at_ten > 0 ? last / at_ten : 0.0;
    if (!(at_ten > 0) || last > 1.1 * at_ten)
        bench.SkipWithError("resident memory grew: the last figure is above 1.1 times the one at minute 10");
}

BENCHMARK(BM_TwoHoursBackToBack)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
