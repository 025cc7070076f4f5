/*
 * Repeats passes of before_run, play and after_run, with on_error judging a failure in any of
 * them, and carries out one run through a freshly built Agent whose tally and session become the
 * result.
 */
#include "agent/run_after_run.hpp"

#include "agent/agent.hpp"
#include "core/interrupt.hpp"

namespace brakken::agent {

int run_after_run(const core::RunSignals& run_signals, RunPasses& passes) {
    int run_no = 0;
    while (!run_signals.stop_requested()) {
        ++run_no;
        try {
            const RunStart start = passes.before_run(run_no);
            if (start == RunStart::End) break;
            // A skipped pass has already been counted: Skip, Play, then End returns 3.
            if (start == RunStart::Skip) continue;
            if (passes.after_run(run_no, passes.play(run_no)) == PassEnd::End) break;
        } catch (const core::Interrupted&) {
            // Caught ahead of the catch-all, which would hand it to on_error.
            throw;
        } catch (...) {
            if (passes.on_error(std::current_exception()) == PassEnd::End) break;
        }
    }
    return run_no;
}

RunResult play_run(platform::Platform& platform, const window::GameWindow& win, std::optional<double> duration,
                   const core::RunSignals& run_signals, const std::function<void(const Agent&)>& on_tick) {
    Agent agent(platform, win, duration, run_signals);
    agent.session.on_tick = on_tick;
    agent.run();  // lets go of every key when it ends by an error
    agent.hands->release();
    return {agent.tally.ended_reason, agent.tally.popups, agent.tally.deaths, agent.session.region};
}

}  // namespace brakken::agent
