// The screen-state dispatch of a running-game tick (seven screen tests and the frozen-screen
// shrink, no state taking the tick), beside the movement step it comes before, on the same
// two simulator frames.
//
//   build/bin/agent_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "platform/fake/fake_platform.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"
#include "sim/sim.hpp"

using namespace brakken;

namespace {

// Two running-game frames, the camera moved by (6, -4) between them: the picture is not still.
const std::array<BgrFrame, 2>& frames() {
    static const std::array<BgrFrame, 2> f = [] {
        sim::State s = sim::sample_state(sim::Screen::Running, 3);
        s.hud.hp = 0.7;
        BgrFrame a = sim::render_frame(s);
        s.world.camera += cv::Point2d(6, -4);
        return std::array<BgrFrame, 2>{a, sim::render_frame(s)};
    }();
    return f;
}

struct Bench {
    core::TestClock clock{100.0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    std::optional<agent::Agent> agent;
    std::unique_ptr<platform::ScreenGrabber> grabber;
    RgbFrame rgb[2] = {to_rgb(frames()[0]), to_rgb(frames()[1])};

    Bench() {
        fake.add_window("Vampire Survivors", platform::Region{0, 0, 1600, 900});
        agent.emplace(fake, *window::find_game_window(fake), 1.0);
        grabber = fake.open_grabber();
    }
    ~Bench() { agent->hands->release(); }
};

void BM_DispatchRunningTick(benchmark::State& state) {
    Bench b;
    int i = 0;
    for (auto _ : state) {
        b.agent->inventory.last_refresh = b.clock.now();  // no pause-screen refresh due
        const auto outcome = b.agent->dispatch(*b.grabber, frames()[i & 1], b.rgb[i & 1]);
        if (outcome != agent::TickOutcome::Move) state.SkipWithError("a screen state took the running game");
        ++i;
    }
}

// The parts of the dispatch on their own: the seven screen tests, and the shrink of the
// frozen-screen test.
void BM_SevenScreenTests(benchmark::State& state) {
    const RgbFrame rgb[2] = {to_rgb(frames()[0]), to_rgb(frames()[1])};
    int i = 0;
    for (auto _ : state) {
        const RgbFrame& f = rgb[i++ & 1];
        const bool any = recognition::is_game_over_exit(f) || recognition::is_menu_screen(f) || recognition::is_levelup_popup(f) ||
                         recognition::is_treasure_popup(f) || recognition::is_arcana_screen(f) || recognition::is_stage_cleared(f) ||
                         recognition::is_revive_screen(f);
        benchmark::DoNotOptimize(any);
    }
}

void BM_FrozenScreenShrink(benchmark::State& state) {
    cv::Mat small, grey, prev(90, 160, CV_8UC1, cv::Scalar(0));
    int i = 0;
    for (auto _ : state) {
        cv::resize(frames()[i++ & 1].mat, small, cv::Size(160, 90));
        cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
        benchmark::DoNotOptimize(cv::norm(grey, prev, cv::NORM_L1));
    }
}

// The same tick's movement step, for the share the dispatch adds (chest search every third
// tick as in a run).
void BM_MovementStep(benchmark::State& state) {
    Bench b;
    int i = 0;
    for (auto _ : state) {
        b.clock.advance(0.1);
        b.agent->movement_step(*b.grabber, frames()[i & 1], b.rgb[i & 1]);
        ++i;
    }
}

// The movement measurement of one tick in five: the lower-left patch of one frame looked for
// in the next.
void BM_BackgroundShift(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(agent::background_shift(frames()[i & 1], frames()[(i + 1) & 1]));
        ++i;
    }
}

}  // namespace

BENCHMARK(BM_DispatchRunningTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenScreenTests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrozenScreenShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundShift)->Unit(benchmark::kMillisecond);
