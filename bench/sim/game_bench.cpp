// The game model's speed: one step of a busy running game with its frame must leave most of
// the agent's 0.1 s tick free, and the simulator's window renders every frame it shows.
#include <benchmark/benchmark.h>

#include "sim/game.hpp"
#include "sim/game_autoplay.hpp"
#include "sim/sim.hpp"

namespace {

using namespace brakken::sim;

// Five minutes into a run walked in circles: a couple of hundred enemies, gems about.
Game busy_game() {
    Game game({.seed = 3, .stage_seconds = 3600, .revives = 1000, .start_running = true, .character = 0, .stage = 1});
    autoplay_run(game, Walk::Circles, 300.0);
    return game;
}

void BM_GameStepAndRenderBusy(benchmark::State& bench) {
    Game game = busy_game();
    cv::Mat frame;
    render_into(game.state(), frame);
    int enemies = 0;
    for (auto _ : bench) {
        game.set_hp(1.0);  // the run goes on however the scripted walk fares
        autoplay_step(game, Walk::Circles, 0.1);
        render_into(game.state(), frame);
        benchmark::DoNotOptimize(frame.data);
        enemies = static_cast<int>(game.state().world.enemies.size());
    }
    bench.counters["on_screen"] = enemies;
    bench.counters["alive"] = game.status().enemies;
}

BENCHMARK(BM_GameStepAndRenderBusy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
