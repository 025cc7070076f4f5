// One 1600 x 900 capture into a reused frame, as every tick of a run makes it: XShm grab,
// conversion to packed BGR, copy into the frame. Run under an X server, e.g.
//   bench_x11_capture --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "agent/agent.hpp"
#include "platform/platform.hpp"

namespace {

void BM_Capture1600x900(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("DISPLAY is not set: start an X server (Xvfb) first");
        return;
    }
    auto plat = brakken::platform::open_native_platform();
    auto grabber = plat->open_grabber();
    const brakken::platform::Region region{0, 0, 1600, 900};
    brakken::BgrFrame frame;
    brakken::agent::grab_bgr(*grabber, region, frame);  // buffers are made once, outside the timing
    for (auto _ : state) {
        brakken::agent::grab_bgr(*grabber, region, frame);
        benchmark::DoNotOptimize(frame.mat.data);
    }
    state.SetBytesProcessed(state.iterations() * 1600 * 900 * 3);
}
BENCHMARK(BM_Capture1600x900)->Unit(benchmark::kMillisecond);

}  // namespace
