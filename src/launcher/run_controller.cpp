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

using agent::PassEnd;
using agent::RunStart;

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

// The worker's part of each pass: the run header, the menus to a run with the selection, the
// run, then the way back to the title. Every failure counts; only a whole cycle resets the count.
class WorkerPasses final : public agent::RunPasses {
public:
    WorkerPasses(platform::Platform& desktop, const window::GameWindow& win, RunShared& shared, const RunSteps& steps)
        : desktop_(desktop), win_(win), shared_(shared), steps_(steps), run_signals_(shared.run_signals()), fails_(shared) {}

    RunStart before_run(int run_no) override {
        // A change of character made during a run counts from the next pass on.
        const std::string character = shared_.character.get();
        const std::string stage = shared_.stage.get();
        shared_.say(fmt::format("\n=== Run {} start - Character={} / Map={} ===", run_no,
                                menus::char_label(character), menus::map_label(stage)));
        shared_.report({run_no, std::nullopt});

        const menus::StartResult started =
            menus::start_run(desktop_, win_, character, stage, log(), menus::START_TIMEOUT, run_signals_);
        if (started == menus::StartResult::Started) return RunStart::Play;
        if (started == menus::StartResult::Stopped || run_signals_.stop_requested()) return RunStart::End;
        return fails_.retry("Menu navigation failed") ? RunStart::End : RunStart::Skip;
    }

    RunResult play(int run_no) override {
        steps_.new_run_log();
        shared_.say("Starting auto-play. Detailed logs are written to the logs/ folder.");
        return steps_.play(desktop_, win_, run_signals_,
                           [this, run_no](const RunProgress& p) { shared_.report({run_no, p}); });
    }

    PassEnd after_run(int run_no, const RunResult& result) override {
        shared_.say(
            fmt::format("Run {} ended: {} level-ups, {} death(s)/revive(s)", run_no, result.popups, result.deaths));
        if (result.ended_reason == agent::RunEnd::Stopped || run_signals_.stop_requested()) return PassEnd::End;

        const menus::ReturnResult back =
            menus::return_to_title(desktop_, win_, log(), menus::RETURN_TIMEOUT, run_signals_);
        if (back != menus::ReturnResult::AtTitle) {
            if (back == menus::ReturnResult::Stopped || run_signals_.stop_requested()) return PassEnd::End;
            // The next run start also leaves a leftover game-over or results screen.
            return fails_.retry("Failed to return to title") ? PassEnd::End : PassEnd::Again;
        }
        fails_.reset();
        return PassEnd::Again;
    }

    PassEnd on_error(std::exception_ptr error) override {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return fails_.error(core::error_kind(e), e.what()) ? PassEnd::End : PassEnd::Again;
        } catch (...) {
            return fails_.error("unknown error", "no message") ? PassEnd::End : PassEnd::Again;
        }
    }

    const core::RunSignals& run_signals() const { return run_signals_; }

private:
    menus::LogFn log() const {
        return [&shared = shared_](std::string_view line) { shared.say(line); };
    }

    platform::Platform& desktop_;
    const window::GameWindow& win_;
    RunShared& shared_;
    const RunSteps& steps_;
    const core::RunSignals run_signals_;
    FailureCount fails_;
};

RunProgress progress_of(const agent::Agent& a) {
    RunProgress p;
    p.run_time = core::now() - a.tally.start;
    p.picks = static_cast<int>(a.inventory.picks.size());
    p.level = 1 + p.picks;
    p.hp = a.hp_belief.last();
    if (!a.inventory.picks.empty()) p.last_pick = a.inventory.picks.back();
    return p;
}

}  // namespace

RunResult play_agent_run(platform::Platform& desktop, const window::GameWindow& win, const core::RunSignals& run_signals,
                         const ProgressFn& progress) {
    std::function<void(const agent::Agent&)> on_tick;
    if (progress) on_tick = [&progress](const agent::Agent& a) { progress(progress_of(a)); };
    return agent::play_run(desktop, win, std::nullopt, run_signals, on_tick);
}

RunSteps real_steps() {
    RunSteps steps;
    steps.new_run_log = [] { core::setup_logging(); };
    steps.play = play_agent_run;
    return steps;
}

void run_worker(platform::Platform& desktop, RunShared& shared, const RunSteps& steps) {
    std::optional<window::GameWindow> win;
    try {
        win = window::find_game_window(desktop.windows());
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
        agent::check_data_files();
    } catch (const std::exception& e) {
        shared.say(fmt::format("[Error] {}: {}", core::error_kind(e), e.what()));
        return;
    }

    WorkerPasses passes(desktop, *win, shared, steps);
    try {
        agent::run_after_run(passes.run_signals(), passes);
    } catch (const core::Interrupted&) {
        // Ctrl+C in the console that started the launcher: the window closes too
    }
}

}  // namespace brakken::launcher
