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

// The Inlaid Library at 14 minutes, its densest wave: the 300 enemies the rules allow, a full
// set of weapons striking, their effects and numbers on screen. The late game's step and frame.
void BM_GameStepAndRenderCrowd(benchmark::State& bench) {
    Game game({.seed = 3, .start_running = true, .character = 0, .stage = 0});
    game.set_focus(true);
    game.set_run_seconds(14 * 60.0);
    game.set_invulnerable(1e9);
    for (const char* weapon : {"채찍", "마늘", "마법지팡이", "불의지팡이", "번개반지", "성경"}) game.give_item(weapon, 8);
    autoplay_run(game, Walk::Circles, 14 * 60.0 + 20);
    cv::Mat frame;
    render_into(game.state(), frame);
    for (auto _ : bench) {
        autoplay_step(game, Walk::Circles, 0.1);
        render_into(game.state(), frame);
        benchmark::DoNotOptimize(frame.data);
    }
    bench.counters["alive"] = game.status().enemies;
    bench.counters["on_screen"] = static_cast<double>(game.state().world.enemies.size());
    bench.counters["effects"] = static_cast<double>(game.state().world.effects.size());
}

BENCHMARK(BM_GameStepAndRenderCrowd)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
