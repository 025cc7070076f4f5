#include "launcher/run_controller.hpp"

#include <exception>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/error_kind.hpp"
#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "menus/menu_flow.hpp"

namespace brakken::launcher {

namespace {

constexpr std::string_view NO_WINDOW_LINE = "[Error] Could not find the game window. Make sure it's running windowed.";
constexpr std::string_view TOO_MANY_FAILURES_LINE = "[Abort] Too many failures - stopping. Please check the screen.";
constexpr std::string_view TOO_MANY_ERRORS_LINE = "[Abort] Too many errors - stopping.";

// Menu failures, return failures and errors share one count; only a complete cycle resets it.
class FailureCount {
public:
    explicit FailureCount(RunShared& shared) : shared_(shared) {}

    // Counts one failure with its line; true when the limit is reached (after the abort line).
    bool retry(std::string_view what) {
        ++fails_;
        shared_.say(fmt::format("[Retry {}/{}] {} - retrying", fails_, MAX_CONSECUTIVE_FAILURES, what));
        return at_limit(TOO_MANY_FAILURES_LINE);
    }
    bool error(std::string_view kind, std::string_view message) {
        ++fails_;
        shared_.say(fmt::format("[Error {}/{}] {}: {}", fails_, MAX_CONSECUTIVE_FAILURES, kind, message));
        return at_limit(TOO_MANY_ERRORS_LINE);
    }
    void reset() { fails_ = 0; }

private:
    bool at_limit(std::string_view abort_line) {
        if (fails_ < MAX_CONSECUTIVE_FAILURES) return false;
        shared_.say(abort_line);
        return true;
    }
    RunShared& shared_;
    int fails_ = 0;
};

enum class PassEnd { Next, EndWorker };

PassEnd play_one_pass(platform::Platform& pdi, const vs_agent::GameWindow& win, RunShared& shared,
                      const RunSteps& steps, int run_no, FailureCount& fails) {
    const core::RunSignals run_signals = shared.run_signals();
    const menu_flow::LogFn log = [&shared](std::string_view line) { shared.say(line); };

    // A change of character made during a run counts from the next pass on.
    const std::string character = shared.character.get();
    const std::string stage = shared.stage.get();
    shared.say(fmt::format("\n=== Run {} start - Character={} / Map={} ===", run_no, menu_flow::char_label(character),
                           menu_flow::map_label(stage)));
    shared.report({run_no, std::nullopt});

    if (!menu_flow::start_run(pdi, win, character, stage, log, menu_flow::START_TIMEOUT, run_signals)) {
        if (run_signals.stop_requested()) return PassEnd::EndWorker;
        return fails.retry("Menu navigation failed") ? PassEnd::EndWorker : PassEnd::Next;
    }

    steps.new_run_log();
    shared.say("Starting auto-play. Detailed logs are written to the logs/ folder.");
    const RunResult result =
        steps.play(pdi, win, run_signals, [&shared, run_no](const RunProgress& p) { shared.report({run_no, p}); });
    shared.say(fmt::format("Run {} ended: {} level-ups, {} death(s)/revive(s)", run_no, result.popups, result.deaths));
    if (result.ended_reason == run_agent::RunEnd::Stopped || run_signals.stop_requested()) return PassEnd::EndWorker;

    if (!menu_flow::return_to_title(pdi, win, log, menu_flow::RETURN_TIMEOUT, run_signals)) {
        if (run_signals.stop_requested()) return PassEnd::EndWorker;
        // The next run start also leaves a leftover game-over or results screen.
        return fails.retry("Failed to return to title") ? PassEnd::EndWorker : PassEnd::Next;
    }
    fails.reset();
    return PassEnd::Next;
}

RunProgress progress_of(const run_agent::Agent& a) {
    RunProgress p;
    p.run_time = core::now() - a.tally.start;
    p.picks = static_cast<int>(a.inventory.picks.size());
    p.level = 1 + p.picks;
    p.hp = a.hp_belief.last();
    if (!a.inventory.picks.empty()) p.last_pick = a.inventory.picks.back();
    return p;
}

}  // namespace

RunResult play_agent_run(platform::Platform& pdi, const vs_agent::GameWindow& win, const core::RunSignals& run_signals,
                         const ProgressFn& progress) {
    run_agent::Agent agent(pdi, win, std::nullopt, run_signals);
    if (progress) agent.session.on_tick = [&progress](const run_agent::Agent& a) { progress(progress_of(a)); };
    agent.run();  // lets go of every key however it ends
    return {agent.tally.ended_reason, agent.tally.popups, agent.tally.deaths};
}

RunSteps real_steps() {
    RunSteps steps;
    steps.new_run_log = [] { core::_setup_logging(); };
    steps.play = play_agent_run;
    return steps;
}

void _run(platform::Platform& pdi, RunShared& shared, const RunSteps& steps) {
    std::optional<vs_agent::GameWindow> win;
    try {
        win = vs_agent::find_game_window(pdi.windows());
    } catch (const std::exception& e) {
        // Without a line the window would only say "Finished", as if the runs had been played.
        shared.say(fmt::format("[Error] {}: {}", core::error_kind(e), e.what()));
        return;
    }
    if (!win) {
        shared.say(NO_WINDOW_LINE);
        return;
    }
    // Every run reads the data files again, but only after its menus were walked: broken ones
    // would have the game clicked through five times for nothing. Named once, before any input.
    try {
        run_agent::check_data_files();
    } catch (const std::exception& e) {
        shared.say(fmt::format("[Error] {}: {}", core::error_kind(e), e.what()));
        return;
    }

    int run_no = 0;
    FailureCount fails(shared);
    while (!shared.stop_event.is_set()) {
        ++run_no;
        try {
            if (play_one_pass(pdi, *win, shared, steps, run_no, fails) == PassEnd::EndWorker) return;
        } catch (const core::Interrupted&) {
            return;  // Ctrl+C in the console that started the launcher: the window closes too
        } catch (const std::exception& e) {
            if (fails.error(core::error_kind(e), e.what())) return;
        } catch (...) {
            if (fails.error("unknown error", "no message")) return;
        }
    }
}

}  // namespace brakken::launcher
