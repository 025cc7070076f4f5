#pragma once
// The worker behind the launcher: run start, one agent run, return to the title, and again, until
// a stop or too many failures in a row. Free of the window toolkit, so it runs in tests on the
// fake desktop and the test clock.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "agent/run_after_run.hpp"
#include "core/event.hpp"
#include "core/run_signals.hpp"
#include "core/safe_queue.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::launcher {

inline constexpr int MAX_CONSECUTIVE_FAILURES = 5;

// A text that one thread writes and another reads whole.
class SharedText {
public:
    explicit SharedText(std::string initial) : value_(std::move(initial)) {}
    void set(std::string value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    std::string get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::string value_;
};

// What the agent knows of the run under way.
struct RunProgress {
    double run_time = 0.0;  // seconds since the agent began
    int level = 1;          // 1 + the level-up options it picked
    double hp = 1.0;        // the HP share it believes
    int picks = 0;
    std::optional<std::string> last_pick;  // absent before the first pick and for a pick it could not name
};

// The launcher's run line: the pass under way and, once its agent plays, the run's progress.
struct RunStatus {
    int run_no = 0;
    std::optional<RunProgress> progress;  // absent while the menus are worked
};

using ProgressFn = std::function<void(const RunProgress&)>;

// Everything the interface thread and the worker share: the log lines, the two requests, the
// selection and the run's status. Nothing else crosses between them.
struct RunShared {
    core::SafeQueue<std::string> q;
    core::Event stop_event;
    core::Event pause_event;
    SharedText character{"포"};
    SharedText stage{"화려한 도서관"};
    // Called on the worker thread at the start of every pass and after every tick of its run;
    // set before a worker starts and left alone while one exists.
    std::function<void(const RunStatus&)> on_status;

    // Any thread; the interface thread moves the lines into the log pane.
    void say(std::string_view line) { q.push(std::string(line)); }
    void report(const RunStatus& status) const {
        if (on_status) on_status(status);
    }
    core::RunSignals run_signals() { return {stop_event, pause_event}; }
};

// What the worker reads from a finished agent run.
using agent::RunResult;

// The parts of a pass that tests may replace; by default the real ones.
struct RunSteps {
    // A new per-run log file for the agent's console lines.
    std::function<void()> new_run_log;
    // One agent run with no time limit, telling `progress` how it goes; every held key is let go
    // afterwards, also on an error.
    std::function<RunResult(platform::Platform&, const window::GameWindow&, const core::RunSignals&,
                            const ProgressFn& progress)>
        play;
};

RunSteps real_steps();

// The real agent run behind RunSteps::play.
RunResult play_agent_run(platform::Platform& desktop, const window::GameWindow& win, const core::RunSignals& run_signals,
                         const ProgressFn& progress = {});

// The worker's body: finds the game window once, then plays pass after pass. Returns when a
// stop is requested, the game window is missing, or the failures in a row reach the limit.
void run_worker(platform::Platform& desktop, RunShared& shared, const RunSteps& steps = real_steps());

}  // namespace brakken::launcher
