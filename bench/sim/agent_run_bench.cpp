// A whole 10-minute run of the agent against the in-process simulated game, in wall time: the
// figure that says how fast the simulated game can prove the agent whole.
#include <benchmark/benchmark.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "sim/game_autoplay.hpp"
#include "sim/inprocess/sim_platform.hpp"
#include "window/vs_agent.hpp"

#include <iostream>
#include <sstream>

namespace {

using namespace brakken;

void BM_AgentTenMinuteRun(benchmark::State& bench) {
    double game_seconds = 0;
    for (auto _ : bench) {
        core::TestClock clock(1000.0);
        core::ScopedClock scope(clock);
        // Revives enough that the run lasts the stage's ten minutes whatever the agent does.
        sim::SimPlatform desk(clock, {.seed = 5, .stage_seconds = 600, .revives = 1000, .start_running = true, .stage = 1});
        const auto win = window::find_game_window(desk.windows()).value();
        // A stand-in hand for pop-ups the agent leaves unanswered for 3 s of game time, so that an
        // agent without pop-up handling still plays ten minutes of busy running game.
        double popup_since = -1;
        desk.after_step = [&](double t) {
            sim::Game& game = desk.game();
            const sim::Screen s = game.state().screen;
            const bool popup = s == sim::Screen::LevelUp || s == sim::Screen::Treasure || s == sim::Screen::InRunArcana ||
                               s == sim::Screen::Revive;
            if (!popup) {
                popup_since = -1;
                return;
            }
            if (popup_since < 0) popup_since = t;
            if (t - popup_since < 3.0) return;
            sim::autoplay_step(game, sim::Walk::Still, 0.0);
            popup_since = t;
        };
        std::ostringstream sink;
        auto* old = std::cout.rdbuf(sink.rdbuf());
        agent::Agent agent(desk, win, 700.0);  // the cap ends an agent that never sees the stage end
        agent.run();
        std::cout.rdbuf(old);
        game_seconds = desk.game().status().seconds;
        desk.after_step = nullptr;
    }
    bench.counters["run_seconds"] = game_seconds;
}

BENCHMARK(BM_AgentTenMinuteRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
