// Whole sessions of brakken-play in wall time. A 30-minute stage with Brakken in the loop (its
// menus, every tick's capture and recognisers, the pause-screen reads, the return to the title)
// must take at most 3 minutes, so that the table's 20 seeds of five players run in about an hour
// on two cores. Revives enough that the run lasts the whole stage whatever happens in it.
#include <benchmark/benchmark.h>

#include "play/bench_folder.hpp"
#include "play/play_session.hpp"

namespace {

using namespace brakken;

void BM_BrakkenThirtyMinuteStage(benchmark::State& bench) {
    const play::BenchFolder folder("brakken-play-bench");
    play::PlayRecord r;
    for (auto _ : bench)
        r = play::play_one({.seed = 5, .player = play::Player::Brakken, .stage_seconds = 1800.0, .revives = 1000});
    bench.counters["run_seconds"] = r.survival;
    bench.counters["game_seconds"] = r.game_time;
    bench.counters["deaths"] = r.deaths;
    bench.counters["level"] = r.level;
}

BENCHMARK(BM_BrakkenThirtyMinuteStage)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
