#pragma once

#include <functional>
// Every wait and every "now" of the system goes through the process-wide clock, so tests can
// swap in a clock whose sleeps take no time.

namespace brakken::core {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences mean anything.
    virtual double now() = 0;
    // Waits `seconds`; throws Interrupted when a console interrupt arrives meanwhile.
    virtual void sleep(double seconds) = 0;
};

// Sleeps for real, in short slices so that Ctrl+C is noticed within about 20 ms.
class RealClock final : public Clock {
public:
    double now() override;
    void sleep(double seconds) override;
};

// Time moves only when somebody sleeps or calls advance(); starts at `start`.
class TestClock final : public Clock {
public:
    explicit TestClock(double start = 1000.0) : t_(start) {}
    double now() override { return t_; }
    void sleep(double seconds) override;
    void advance(double seconds) { if (seconds > 0) t_ += seconds; }
    double total_slept() const { return slept_; }
    // Called after every sleep with the new time: lets a test change the world while the code
    // under test waits (set an event, switch the scripted screen).
    std::function<void(double)> on_sleep;

private:
    double t_;
    double slept_ = 0.0;
};

Clock& clock();
double now();
void sleep(double seconds);

// Installs `c` as the process-wide clock for the lifetime of this object.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Seconds since the Unix epoch, for names of saved files.
double epoch_seconds();

}  // namespace brakken::core
