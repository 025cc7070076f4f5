// One tick's recognition on a running-game frame: each screen test, the seven the dispatch makes
// in its order, and the threat and gem maps. Each benchmark also reports the heap allocations
// per call after a first, warming call ("allocs", where the C library lets them be counted),
// which must be zero on the hot path.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_count.hpp"
#include "core/frame.hpp"
#include "recognition/perceive.hpp"
#include "sim/sim.hpp"
#include "steering/maps.hpp"

using namespace brakken;

namespace {

// The simulator's running game, with its noise (damage numbers, particles), the HP bar
// two-thirds full; the title pictures are the template pack the build exports beside the
// programs.
cv::Mat running_game_frame(unsigned seed) {
    sim::State s = sim::sample_state(sim::Screen::Running, seed);
    s.noise.enabled = true;
    s.hud.hp = 2.0 / 3.0;
    return sim::render(s);
}

// Consecutive ticks see different pictures; the benchmarks cycle through a few, so that no
// answer remembered from the previous call can be reused.
constexpr std::size_t FRAMES = 4;

struct Tick {
    BgrFrame frame;
    RgbFrame rgb;
};

const std::vector<Tick>& ticks() {
    static const std::vector<Tick> all = [] {
        std::vector<Tick> t;
        for (unsigned i = 0; i < FRAMES; ++i) {
            Tick one{BgrFrame(running_game_frame(5 + i)), {}};
            one.rgb = to_rgb(one.frame);
            t.push_back(one);
        }
        return t;
    }();
    return all;
}

template <class F>
void run(benchmark::State& state, F&& once) {
    for (const recognition::MenuSpot& spot : recognition::detail::MENU_SPOTS) {
        if (!recognition::_menu_tpl(spot.name)) {
            state.SkipWithError("the data folder has no templates/menu: the title matches would not run");
            return;
        }
    }
    const std::vector<Tick>& all = ticks();
    for (const Tick& t : all) once(t);  // the first calls load templates and size the buffers
    std::size_t allocations = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Tick& t = all[i++ % all.size()];
        bench_alloc::start();
        once(t);
        allocations += bench_alloc::stop();
    }
    if (bench_alloc::available())
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// One benchmark per screen test, named as brakken-inspect prints it ("BM_screen/revive").
const bool screen_benchmarks_registered = [] {
    const auto add = [](const recognition::ScreenTest& test) {
        benchmark::RegisterBenchmark(("BM_screen/" + std::string(test.name)).c_str(), [test](benchmark::State& state) {
            run(state, [test](const Tick& t) { benchmark::DoNotOptimize(test.test(t.rgb)); });
        })->Unit(benchmark::kMicrosecond);
    };
    for (const recognition::ScreenTest& test : recognition::POPUP_TESTS) add(test);
    for (const recognition::ScreenTest& test : recognition::SCREEN_TESTS) add(test);
    return true;
}();

void BM_maps(benchmark::State& state) {
    run(state, [](const Tick& t) { benchmark::DoNotOptimize(steering::maps(t.frame)); });
}
BENCHMARK(BM_maps)->Unit(benchmark::kMicrosecond);

// The whole tick in the dispatch's order, then the maps of the movement step.
void BM_tick(benchmark::State& state) {
    run(state, [](const Tick& t) {
        const RgbFrame& img = t.rgb;
        bool any = recognition::is_game_over_exit(img) || recognition::is_menu_screen(img) || recognition::is_levelup_popup(img) ||
                   recognition::is_treasure_popup(img) || recognition::is_arcana_screen(img) ||
                   recognition::is_stage_cleared(img) || recognition::is_revive_screen(img);
        benchmark::DoNotOptimize(any);
        benchmark::DoNotOptimize(steering::maps(t.frame));
    });
}
BENCHMARK(BM_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
