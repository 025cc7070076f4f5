// One tick's recognition on a running-game frame: the seven screen tests the dispatch makes and
// the threat and gem maps. Each benchmark also reports the heap allocations per call after a
// first, warming call ("allocs"), which must be zero on the hot path.

#include <benchmark/benchmark.h>

#include <filesystem>

#include <opencv2/imgproc.hpp>

#include "allocation_count.hpp"
#include "core/frame.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "recognition/perceive.hpp"
#include "steering/maps.hpp"

using namespace brakken;

namespace {

cv::Mat noise(int width, int height, unsigned seed) {
    cv::Mat m(height, width, CV_8UC3);
    cv::RNG(seed).fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// A running game: floor with tile lines, busy enemies, blue gems, the HP bar two-thirds full.
cv::Mat running_game_frame(unsigned seed) {
    cv::Mat m(900, 1600, CV_8UC3, cv::Scalar(70, 95, 80));
    for (int x = 0; x < 1600; x += 64) cv::line(m, {x, 0}, {x, 899}, cv::Scalar(62, 86, 72), 1);
    for (int y = 0; y < 900; y += 64) cv::line(m, {0, y}, {1599, y}, cv::Scalar(62, 86, 72), 1);
    cv::RNG rng(seed);
    for (int i = 0; i < 60; ++i) {
        const cv::Rect r = cv::Rect(rng.uniform(0, 1570), rng.uniform(0, 860), 30, 40);
        noise(30, 40, seed * 100 + static_cast<unsigned>(i)).copyTo(m(r));
    }
    for (int i = 0; i < 40; ++i)
        cv::circle(m, {rng.uniform(0, 1600), rng.uniform(130, 770)}, 6, cv::Scalar(230, 160, 60), cv::FILLED);
    m(cv::Rect(770, 454, 40, 3)).setTo(cv::Scalar(20, 20, 200));
    m(cv::Rect(810, 454, 20, 3)).setTo(cv::Scalar(0, 0, 0));
    return m;
}

// Without the data folder's title pictures, stand-ins of the same sizes are written to a
// temporary data folder, so every title match does its full work.
void ensure_menu_templates() {
    const std::filesystem::path menu = core::data_dir() / "templates" / "menu";
    if (std::filesystem::exists(menu / "title_main.png")) return;
    const auto dir = std::filesystem::temp_directory_path() / "brakken_bench_data";
    std::filesystem::create_directories(dir / "templates" / "menu");
    const std::vector<std::pair<std::string, cv::Size>> sizes{
        {"title_main", {400, 130}},       {"title_char", {240, 48}},     {"title_stage", {280, 48}},
        {"title_randomazzo", {340, 50}},  {"title_result", {200, 50}},   {"title_gameover", {400, 80}},
        {"title_stage_cleared", {400, 60}},
    };
    unsigned seed = 1;
    for (const auto& [name, size] : sizes)
        core::write_png(dir / "templates" / "menu" / (name + ".png"), noise(size.width, size.height, seed++));
    core::set_data_dir_override(dir);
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
        ensure_menu_templates();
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
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

#define SCREEN_BENCH(test)                                                                  \
    void BM_##test(benchmark::State& state) {                                               \
        run(state, [](const Tick& t) { benchmark::DoNotOptimize(perceive::test(t.rgb)); });          \
    }                                                                                       \
    BENCHMARK(BM_##test)->Unit(benchmark::kMicrosecond)

SCREEN_BENCH(is_game_over_exit);
SCREEN_BENCH(is_menu_screen);
SCREEN_BENCH(is_levelup_popup);
SCREEN_BENCH(is_treasure_popup);
SCREEN_BENCH(is_arcana_screen);
SCREEN_BENCH(is_stage_cleared);
SCREEN_BENCH(is_revive_screen);

void BM_maps(benchmark::State& state) {
    run(state, [](const Tick& t) { benchmark::DoNotOptimize(pilot::maps(t.frame)); });
}
BENCHMARK(BM_maps)->Unit(benchmark::kMicrosecond);

// The whole tick in the dispatch's order, then the maps of the movement step.
void BM_tick(benchmark::State& state) {
    run(state, [](const Tick& t) {
        const RgbFrame& img = t.rgb;
        bool any = perceive::is_game_over_exit(img) || perceive::is_menu_screen(img) || perceive::is_levelup_popup(img) ||
                   perceive::is_treasure_popup(img) || perceive::is_arcana_screen(img) ||
                   perceive::is_stage_cleared(img) || perceive::is_revive_screen(img);
        benchmark::DoNotOptimize(any);
        benchmark::DoNotOptimize(pilot::maps(t.frame));
    });
}
BENCHMARK(BM_tick)->Unit(benchmark::kMicrosecond);

}  // namespace
