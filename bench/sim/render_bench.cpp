// Rendering speed of the simulator: one running-game frame must take a small part of the
// agent's 0.1 s tick, since the simulator's window renders every frame it shows.
#include <benchmark/benchmark.h>

#include "sim/sim.hpp"

namespace {

using namespace brakken::sim;

void render_screen(benchmark::State& bench, Screen screen, bool noise) {
    State s = sample_state(screen, 3);
    s.noise.enabled = noise;
    cv::Mat frame;
    render_into(s, frame);  // sprites and fonts are made on first use
    for (auto _ : bench) {
        s.world.camera.x += 3;  // the camera moves, as in play
        render_into(s, frame);
        benchmark::DoNotOptimize(frame.data);
    }
}

void BM_RenderRunning(benchmark::State& bench) { render_screen(bench, Screen::Running, false); }
void BM_RenderRunningNoisy(benchmark::State& bench) { render_screen(bench, Screen::Running, true); }
void BM_RenderLevelUp(benchmark::State& bench) { render_screen(bench, Screen::LevelUp, false); }
void BM_RenderPause(benchmark::State& bench) { render_screen(bench, Screen::Pause, false); }

BENCHMARK(BM_RenderRunning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRunningNoisy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLevelUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPause)->Unit(benchmark::kMillisecond);

}  // namespace
