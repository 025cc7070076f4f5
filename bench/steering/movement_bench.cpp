// The movement step of a running-game tick, and the chest and food search of every third
// tick, each beside one cv::resize of the frame to 320 x 180 (INTER_AREA) measured in the same
// run, so that the numbers can be read against the machine's speed at that moment.
//
//   build/bin/steering_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "recognition/allocation_count.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "mapsearch/gamemap.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"

using namespace brakken;

namespace {

// Two running-game frames, the camera moved by (6, -4) between them.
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

void BM_Resize320(benchmark::State& state) {
    cv::Mat small;
    for (auto _ : state) {
        cv::resize(frames()[0].mat, small, cv::Size(320, 180), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(small.data);
    }
}

// A tick without the chest search: maps, HP, direction choice and a movement measurement
// (which runs at most every 0.5 s; here on every tick, the worst case).
void BM_MovementStepNoChestSearch(benchmark::State& state) {
    core::TestClock clock(100.0);
    core::ScopedClock scope(clock);
    platform::fake::FakePlatform fake;
    fake.add_window("Vampire Survivors", platform::Region{0, 0, 1600, 900});
    agent::Agent agent(fake, *window::find_game_window(fake), 1.0);
    auto grabber = fake.open_grabber();
    const RgbFrame rgb[2] = {to_rgb(frames()[0]), to_rgb(frames()[1])};
    agent.targets.aim_detour(steering::Vec2{1, 0}, "");  // one steady direction, so every window is measured
    int i = 0;
    for (auto _ : state) {
        agent.tally.ticks = 1;  // not a chest-search tick, no status line
        clock.advance(0.5);
        agent.movement_step(*grabber, frames()[i & 1], rgb[i & 1]);
        ++i;
    }
    agent.hands->release();
}

// Heap allocations per call after a first, warming call ("allocs"): the hits handed back
// are the only ones a search should make.
template <class Search>
void count_allocations(benchmark::State& state, Search&& search) {
    search(frames()[1]);
    std::size_t allocations = 0;
    int i = 0;
    for (auto _ : state) {
        const BgrFrame& f = frames()[i++ & 1];  // a new picture every time, as in play
        bench_alloc::start();
        search(f);
        allocations += bench_alloc::stop();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ChestAndPickupSearch(benchmark::State& state) {
    count_allocations(state, [](const BgrFrame& f) {
        benchmark::DoNotOptimize(mapsearch::chest_direction(f));
        benchmark::DoNotOptimize(mapsearch::pickup_direction(f));
    });
}

// The same in one go, as the agent asks for it: the box borrowed, not copied, and its templates
// searched side by side.
void BM_LiveBearings(benchmark::State& state) {
    count_allocations(state, [](const BgrFrame& f) { benchmark::DoNotOptimize(mapsearch::live_bearings(f)); });
}

// The same search done the plain way: one cv::matchTemplate per template, nothing shared.
void BM_ChestAndPickupSearchPlain(benchmark::State& state) {
    const auto& templates = mapsearch::load_templates();
    cv::Mat scores;
    for (auto _ : state) {
        const cv::Mat box = frames()[0].mat(mapsearch::search_box(frames()[0].mat.size()));
        for (const char* name : {"arcana_chest", "chest", "chest_open", "chicken"}) {
            cv::matchTemplate(box, templates.at(name), scores, cv::TM_CCOEFF_NORMED);
            benchmark::DoNotOptimize(scores.data);
        }
    }
}

}  // namespace

BENCHMARK(BM_Resize320)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementStepNoChestSearch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChestAndPickupSearch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveBearings)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChestAndPickupSearchPlain)->UseRealTime()->Unit(benchmark::kMillisecond);
