#pragma once
// The worker behind the launcher: run start, one agent run, return to the title, and again, until
// a stop or too many failures in a row. Free of the window toolkit, so it runs in tests on the
// fake desktop and the test clock.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/event.hpp"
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

// Everything the interface thread and the worker share: the log lines, the two requests and the
// selection. Nothing else crosses between them.
struct RunShared {
    core::SafeQueue<std::string> q;
    core::Event stop_event;
    core::Event pause_event;
    SharedText character{"포"};
    SharedText stage{"화려한 도서관"};

    // Any thread; the interface thread moves the lines into the log pane.
    void say(std::string_view line) { q.push(std::string(line)); }
};

// What the worker reads from a finished agent run.
struct RunResult {
    std::optional<std::string> ended_reason;
    int popups = 0;
    int deaths = 0;
};

// The parts of a pass that tests may replace; by default the real ones.
struct RunSteps {
    // A new per-run log file for the agent's console lines.
    std::function<void()> new_run_log;
    // One agent run with no time limit; every held key is let go afterwards, also on an error.
    std::function<RunResult(platform::Platform&, const vs_agent::GameWindow&, core::Event&, core::Event&)> play;
};

RunSteps real_steps();

// The real agent run behind RunSteps::play.
RunResult play_agent_run(platform::Platform& pdi, const vs_agent::GameWindow& win, core::Event& stop_event,
                         core::Event& pause_event);

// The worker's body: finds the game window once, then plays pass after pass. Returns when a
// stop is requested, the game window is missing, or the failures in a row reach the limit.
void _run(platform::Platform& pdi, RunShared& shared, const RunSteps& steps = real_steps());

}  // namespace brakken::launcher
