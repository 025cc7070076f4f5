// Whole sessions of brakken-play in wall time. A 30-minute stage with Brakken in the loop (its
// menus, every tick's capture and recognisers, the pause-screen reads, the return to the title)
// must take at most 3 minutes, so that the table's 20 seeds of five players run in about an hour
// on two cores. Revives enough that the run lasts the whole stage whatever happens in it; the
// session stops at its 30th minute, whatever the game does after the stage's time is up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "play/bench_folder.hpp"
#include "play/play_session.hpp"

namespace {

using namespace brakken;

void BM_BrakkenThirtyMinuteStage(benchmark::State& bench) {
    const play::BenchFolder folder("brakken-play-bench");
    play::PlayRecord r;
    double wall = 0.0;
    std::clock_t cpu_start = 0;
    for (auto _ : bench) {
        cpu_start = std::clock();
        const auto start = std::chrono::steady_clock::now();
        r = play::play_one({.seed = 5,
                            .player = play::Player::Brakken,
                            .stage_seconds = 1800.0,
                            .revives = 1000,
                            .stop_at_run_time = 1800.0});
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bench.counters["run_seconds"] = r.survival;
    bench.counters["game_seconds"] = r.game_time;
    bench.counters["deaths"] = r.deaths;
    bench.counters["level"] = r.level;
    // Also on a line of its own: a benchmark that reports an error shows no counters.
    std::fprintf(stdout, "30-minute stage: %.0f run seconds in %.1f s of wall time (%.1f s of this process's CPU)\n",
                 r.survival, wall, static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    // A session that did not play the whole stage says nothing about the stage's cost.
    if (r.survival < 1800.0)
        bench.SkipWithError("the run did not last the 30-minute stage, so its time is no measure of one");
    else if (wall > 180.0)
        bench.SkipWithError("the 30-minute stage took more than 3 minutes of wall time (other work on the machine "
                            "counts too: see the CPU time)");
}

BENCHMARK(BM_BrakkenThirtyMinuteStage)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
