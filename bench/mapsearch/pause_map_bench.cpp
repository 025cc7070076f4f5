// The pause-map steps of an inventory refresh (chest, floor food, items and colour pickups on
// the map, the targets ordered), after the run's one zoom, on simulator pause screens; and the
// finders one by one, with one cv::resize of the frame to 320 x 180 (INTER_AREA) measured in
// the same run, so that the numbers can be read against the machine's speed at that moment.
//
//   build/bin/mapsearch_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"

using namespace brakken;

namespace {

// Two pause screens with two items and a chest on the map, the character moved between them,
// so that no picture is seen twice in a row.
const std::array<BgrFrame, 2>& frames() {
    static const std::array<BgrFrame, 2> f = [] {
        sim::State s = sim::sample_state(sim::Screen::Pause, 4);
        const cv::Point2d c = s.world.camera;
        s.world.items = {{c + cv::Point2d(160, 200), "빈책"}, {c + cv::Point2d(-220, -90), "돌가면"}};
        s.world.chests = {{c + cv::Point2d(-120, 260), false}};
        s.noise.enabled = true;
        BgrFrame a = sim::render_frame(s);
        s.world.camera += cv::Point2d(30, -20);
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

void BM_PauseMapSteps(benchmark::State& state) {
    core::TestClock clock(100.0);
    core::ScopedClock scope(clock);
    platform::fake::FakePlatform fake;
    fake.add_window("Vampire Survivors", platform::Region{0, 0, 1600, 900});
    agent::Agent agent(fake, *window::find_game_window(fake), 1.0);
    agent.knowledge.db = decision::load_db();
    agent.inventory.map_zoomed = true;  // the zoom's clicks happen once per run, not at every refresh
    std::ostringstream sink;   // the log lines are not what is measured
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    int i = 0;
    for (auto _ : state) {
        agent.pause_map_steps(frames()[i++ & 1], true);
        sink.str("");
    }
    std::cout.rdbuf(old);
    if (!agent.targets.map_item() || !agent.targets.goal()) state.SkipWithError("the pause map showed no item or no chest");
    agent.hands->release();
}

void BM_FindMapItems(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mapsearch::find_map_items(frames()[i++ & 1]));
}

void BM_FindMapPickups(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mapsearch::find_map_pickups(frames()[i++ & 1]));
}

void BM_MapChestDirection(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mapsearch::map_chest_direction(frames()[i++ & 1]));
}

void BM_LiveFoodSearchOnPause(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mapsearch::pickup_direction(frames()[i++ & 1]));
}

}  // namespace

BENCHMARK(BM_Resize320)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseMapSteps)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMapItems)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMapPickups)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapChestDirection)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFoodSearchOnPause)->UseRealTime()->Unit(benchmark::kMillisecond);
