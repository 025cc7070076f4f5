// The agent's work per tick in the live loop, against the simulator's real window on an X
// display: capture, screen-state dispatch and the movement step (with its chest search every
// third tick), the tick's sleep left out. Beside it, one full-frame cv::resize(INTER_AREA) of a
// game frame, timed in the same run on the same machine, as the yardstick the figures are
// given in. Run under an X server, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build/bin/bench_tick_latency
// BRAKKEN_LATENCY_STAGE_SECONDS sets the simulated stage's length (default 90 s); the run lasts
// until the game ends it, at most that plus a minute.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "platform/platform.hpp"
#include "platform/testkit/child_process.hpp"
#include "platform/testkit/wait.hpp"
#include "sim/sim.hpp"
#include "window/vs_agent.hpp"

namespace {

using namespace brakken;
using Steady = std::chrono::steady_clock;

double ms_since(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

// CPU time of this thread: on a busy machine the wall-clock figures also hold the time other
// programs had the processor; this one does not (nor the X server's share of a capture).
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The real clock, noting the time between the end of one sleep and the start of the next tick
// sleep: exactly one iteration's work when nothing in it waited. The yardstick is timed while
// the loop sleeps, so it costs the loop nothing.
class TickTimingClock final : public core::Clock {
public:
    explicit TickTimingClock(cv::Mat frame) : frame_(std::move(frame)) {}
    double now() override { return real_.now(); }
    void sleep(double seconds) override {
        if (seconds == agent::TICK && last_wake_) {
            work_ms.push_back(ms_since(*last_wake_));
            work_cpu_ms.push_back(thread_cpu_ms() - last_wake_cpu_);
            // The movement step counts its ticks after the step: the one just done searched for
            // chests when the count before it was a multiple of three.
            chest_tick.push_back(agent && agent->tally.ticks > 0 && (agent->tally.ticks - 1) % 3 == 0);
            const auto t = Steady::now();
            const double c = thread_cpu_ms();
            cv::resize(frame_, small_, cv::Size(frame_.cols / 5, frame_.rows / 5), 0, 0, cv::INTER_AREA);
            yardstick_cpu_ms.push_back(thread_cpu_ms() - c);
            yardstick_ms.push_back(ms_since(t));
        }
        real_.sleep(seconds);
        last_wake_ = Steady::now();
        last_wake_cpu_ = thread_cpu_ms();
    }
    const agent::Agent* agent = nullptr;  // read for its tick count, to tell the chest ticks apart
    std::vector<double> work_ms;
    std::vector<bool> chest_tick;
    std::vector<double> yardstick_ms;
    std::vector<double> work_cpu_ms;
    std::vector<double> yardstick_cpu_ms;

private:
    core::RealClock real_;
    cv::Mat frame_;
    cv::Mat small_;
    std::optional<Steady::time_point> last_wake_;
    double last_wake_cpu_ = 0.0;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// The values of the ticks that searched for chests (`chest` true) or of the others.
std::vector<double> of_ticks(const std::vector<double>& values, const std::vector<bool>& chest_tick, bool chest) {
    std::vector<double> out;
    for (std::size_t i = 0; i < values.size() && i < chest_tick.size(); ++i)
        if (chest_tick[i] == chest) out.push_back(values[i]);
    return out;
}

double stage_seconds() {
    if (const char* s = std::getenv("BRAKKEN_LATENCY_STAGE_SECONDS")) {
        const double v = std::atof(s);
        if (v > 0) return v;
    }
    return 90.0;
}

void BM_TickWorkInTheLiveLoop(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set: start an X server (Xvfb) first");
        return;
    }
    const double stage = stage_seconds();
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "brakken_tick_latency";
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);  // the run log lands here, not in the build
    core::remember_console_streams();
    core::set_console_streams(nullptr, nullptr);
    core::setup_logging();

    for (auto _ : state) {
        testkit::ChildProcess game({BRAKKEN_SIM_EXE, "play", "--start", "running", "--seed", "3", "--stage-seconds",
                                    std::to_string(stage)},
                                   testkit::LaunchOptions{scratch, {}, scratch / "sim.out"});
        auto plat = platform::open_native_platform();
        std::optional<window::GameWindow> win;
        testkit::wait_until([&] { return (win = window::find_game_window(plat->windows())).has_value(); }, 20.0);
        if (!win) {
            state.SkipWithError("the simulator's window did not come up");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // first frames painted

        TickTimingClock clock(sim::render(sim::sample_state(sim::Screen::Running, 3)));
        core::ScopedClock use(clock);
        agent::focus(plat->windows(), *win);
        agent::Agent agent(*plat, *win, stage + 60.0);
        clock.agent = &agent;
        agent.run();  // lets go of every key however it ends

        const double median = percentile(clock.work_ms, 0.5);
        const double p99 = percentile(clock.work_ms, 0.99);
        const double yard = percentile(clock.yardstick_ms, 0.5);
        state.counters["ticks"] = static_cast<double>(clock.work_ms.size());
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = p99;
        state.counters["resize_ms"] = yard;
        state.counters["median_x_resize"] = median / yard;
        state.counters["p99_x_resize"] = p99 / yard;
        const double cpu_median = percentile(clock.work_cpu_ms, 0.5);
        const double cpu_p99 = percentile(clock.work_cpu_ms, 0.99);
        const double cpu_yard = percentile(clock.yardstick_cpu_ms, 0.5);
        state.counters["cpu_median_x_resize"] = cpu_median / cpu_yard;
        state.counters["cpu_p99_x_resize"] = cpu_p99 / cpu_yard;
        std::printf("tick work over %zu ticks (run ended: %s), yardstick cv::resize 1600x900 -> 320x180 INTER_AREA\n"
                    "  wall clock:  median %.2f ms (%.2f x resize), 99th percentile %.2f ms (%.2f x resize); "
                    "resize median %.2f ms\n"
                    "  thread CPU:  median %.2f ms (%.2f x resize), 99th percentile %.2f ms (%.2f x resize); "
                    "resize median %.2f ms\n",
                    clock.work_ms.size(), std::string(agent.tally.ended_reason ? agent::run_end_name(*agent.tally.ended_reason) : "time limit").c_str(), median, median / yard,
                    p99, p99 / yard, yard, cpu_median, cpu_median / cpu_yard, cpu_p99, cpu_p99 / cpu_yard, cpu_yard);
        // Apart: where the figures above come from (a third of the ticks search for chests).
        for (const bool chest : {false, true}) {
            const std::vector<double> cpu = of_ticks(clock.work_cpu_ms, clock.chest_tick, chest);
            std::printf("  %s ticks (%zu), thread CPU: median %.2f ms (%.2f x), 90th percentile %.2f ms, "
                        "99th percentile %.2f ms (%.2f x)\n",
                        chest ? "chest-search" : "other", cpu.size(), percentile(cpu, 0.5),
                        percentile(cpu, 0.5) / cpu_yard, percentile(cpu, 0.9), percentile(cpu, 0.99),
                        percentile(cpu, 0.99) / cpu_yard);
        }
        // The slowest ticks by thread CPU, with their place in the run: whether the tail is the
        // first ticks' setting up or spread over the run.
        std::vector<std::size_t> order(clock.work_cpu_ms.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::size_t shown = std::min<std::size_t>(order.size(), 12);
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return clock.work_cpu_ms[a] > clock.work_cpu_ms[b]; });
        std::printf("  slowest ticks (tick number: thread CPU ms, c = chest search):");
        for (std::size_t k = 0; k < shown; ++k) {
            const std::size_t i = order[k];
            std::printf(" %zu: %.1f%s", i, clock.work_cpu_ms[i], i < clock.chest_tick.size() && clock.chest_tick[i] ? " c" : "");
        }
        std::printf("\n");
    }
}
BENCHMARK(BM_TickWorkInTheLiveLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
