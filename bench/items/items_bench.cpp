// identify_all on a four-box level-up pop-up with the full icon pack, and parse_inventory on a
// full pause screen, each beside the plain way (items/plain_way.hpp) on the same picture. Before
// timing, each plain benchmark checks that both ways give the same names and scores within 1e-4.

#include <benchmark/benchmark.h>

#include <cmath>

#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "items/plain_way.hpp"
#include "recognition/perceive.hpp"
#include "sim/sim.hpp"

using namespace brakken;
namespace sim = brakken::sim;

namespace {

struct Pictures {
    BgrFrame popup;
    int boxes = 0;
    BgrFrame pause;
    items::TemplateMap icons;
    items::TemplateMap inventory_templates;  // level-up icons, then inventory icons
};

const Pictures& pictures() {
    static const Pictures p = [] {
        Pictures out;
        sim::State s = sim::sample_state(sim::Screen::LevelUp, 4);
        s.levelup.options = {{.item = "채찍", .is_new = false, .level = 3},
                             {.item = "빈책", .evo = true},
                             {.item = "마늘", .ribbon = true},
                             {.item = "치킨", .kind = sim::OptionKind::Always}};
        out.popup = sim::render_frame(s);
        out.boxes = recognition::count_option_boxes(to_rgb(out.popup));
        sim::State pause = sim::sample_state(sim::Screen::Pause, 4);
        pause.weapons = {{"채찍", 8}, {"마늘", 5}, {"성수", 2}, {"룬트레이서", 8}, {"단검", 1}, {"도끼", 3}};
        pause.passives = {{"빈책", 5}, {"날개", 2}, {"시금치", 1}, {"촛대", 4}, {"왕관", 5}, {"매혹구", 2}};
        pause.noise.enabled = true;
        out.pause = sim::render_frame(pause);
        out.icons = items::load_templates(core::data_path(items::TEMPLATE_DIR));
        out.inventory_templates =
            items::merge_templates(out.icons, items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR)));
        return out;
    }();
    return p;
}

bool same_options(const std::vector<items::OptionRecord>& a, const std::vector<items::OptionRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || std::fabs(a[i].score - b[i].score) > 1e-4) return false;
    return true;
}

bool same_items(const std::vector<items::InventoryItem>& a, const std::vector<items::InventoryItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].level != b[i].level || std::fabs(*a[i].score - *b[i].score) > 1e-4) return false;
    return true;
}

void BM_identify_all(benchmark::State& state) {
    const Pictures& p = pictures();
    items::identify_all(p.popup, p.boxes, p.icons);  // the templates' spectra are made once per run
    for (auto _ : state) benchmark::DoNotOptimize(items::identify_all(p.popup, p.boxes, p.icons));
    state.counters["boxes"] = p.boxes;
    state.counters["templates"] = static_cast<double>(p.icons.size());
}

void BM_identify_all_plain(benchmark::State& state) {
    const Pictures& p = pictures();
    const auto fast = items::identify_all(p.popup, p.boxes, p.icons);
    if (p.boxes != 4 || !same_options(fast, plain_way::identify_all(p.popup, p.boxes, p.icons))) {
        state.SkipWithError("the two ways disagree (or the pop-up does not show four boxes)");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(plain_way::identify_all(p.popup, p.boxes, p.icons));
}

void BM_parse_inventory(benchmark::State& state) {
    const Pictures& p = pictures();
    items::parse_inventory(p.pause, p.inventory_templates);
    for (auto _ : state) benchmark::DoNotOptimize(items::parse_inventory(p.pause, p.inventory_templates));
    state.counters["items"] = static_cast<double>(items::parse_inventory(p.pause).size());
    state.counters["templates"] = static_cast<double>(p.inventory_templates.size());
}

void BM_parse_inventory_plain(benchmark::State& state) {
    const Pictures& p = pictures();
    const auto fast = items::parse_inventory(p.pause, p.inventory_templates);
    if (fast.size() != 12 || !same_items(fast, plain_way::parse_inventory(p.pause, p.inventory_templates))) {
        state.SkipWithError("the two ways disagree (or the pause screen does not show twelve items)");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(plain_way::parse_inventory(p.pause, p.inventory_templates));
}

// Real time is the figure that counts; the CPU column is the whole process's (every thread).
BENCHMARK(BM_identify_all)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_identify_all_plain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(5)->Iterations(2)->ReportAggregatesOnly();
BENCHMARK(BM_parse_inventory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_parse_inventory_plain)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();

}  // namespace
