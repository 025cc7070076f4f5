#include "core/clock.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/interrupt.hpp"

namespace brakken::core {

namespace {
RealClock g_real_clock;
std::atomic<Clock*> g_clock{&g_real_clock};
constexpr double SLEEP_SLICE = 0.02;
}  // namespace

double RealClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleep(double seconds) {
    check_interrupt();
    const double end = now() + std::max(0.0, seconds);
    for (;;) {
        const double left = end - now();
        if (left <= 0) break;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, SLEEP_SLICE)));
        check_interrupt();
    }
}

void TestClock::sleep(double seconds) {
    check_interrupt();
    if (seconds > 0) {
        t_ += seconds;
        slept_ += seconds;
    }
    if (on_sleep) on_sleep(t_);
}

Clock& clock() { return *g_clock.load(); }
double now() { return clock().now(); }
void sleep(double seconds) { clock().sleep(seconds); }

ScopedClock::ScopedClock(Clock& c) : previous_(g_clock.exchange(&c)) {}
ScopedClock::~ScopedClock() { g_clock.store(previous_); }

double epoch_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace brakken::core
