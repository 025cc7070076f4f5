#pragma once
// Run after run, the one loop behind both front ends: the console agent plays for a session of
// some seconds, the launcher's worker until a stop. Every pass is the way into a run, the run and
// the way out of it; the front end decides at each of those points, and brings its own log
// lines, menus and waits. The loop itself holds what both share: a stop ends the session before
// the next pass, Ctrl+C ends it at once, every run lets go of its keys however it ends, and an
// error inside a pass is the front end's to judge.

#include <exception>
#include <functional>
#include <optional>

#include "agent/run_end.hpp"
#include "core/run_signals.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::agent {

class Agent;

// What a front end reads from a finished run.
struct RunResult {
    std::optional<RunEnd> ended_reason;  // absent when the run's time was up
    int popups = 0;
    int deaths = 0;
    window::CaptureRegion region{};  // the rectangle the run captured
};

// Before a run: play it, leave this pass and begin the next, or end the session.
enum class RunStart { Play, Skip, End };
// After a run or an error inside the pass: on to the next pass, or end the session.
enum class PassEnd { Again, End };

// One front end's part of every pass. `run_no` counts the passes begun, from 1.
class RunPasses {
public:
    virtual ~RunPasses() = default;
    virtual RunStart before_run(int run_no) = 0;
    // The run itself; every held key is let go afterwards, also on an error.
    virtual RunResult play(int run_no) = 0;
    virtual PassEnd after_run(int run_no, const RunResult& result) = 0;
    // Any error inside a pass but Ctrl+C; by default it ends the session and passes on.
    virtual PassEnd on_error(std::exception_ptr error) { std::rethrow_exception(error); }
};

// Plays pass after pass until a stop is requested or the front end ends the session; returns the
// number of passes begun. core::Interrupted (Ctrl+C) passes out at once.
int run_after_run(const core::RunSignals& run_signals, RunPasses& passes);

// One agent run in the game window, limited to `duration` seconds (absent: until the run ends by
// itself), stopped and paused by `run_signals`; `on_tick` sees the agent after every tick. Its
// keys are let go whatever happens.
RunResult play_run(platform::Platform& platform, const window::GameWindow& win, std::optional<double> duration,
                   const core::RunSignals& run_signals, const std::function<void(const Agent&)>& on_tick = {});

}  // namespace brakken::agent
