// The outer frame of a run: stop and pause, one capture per tick, the tick sleep, the summary.

#include <algorithm>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/log_format.hpp"
#include "core/tee.hpp"

namespace brakken::agent {

using core::say;

// Each try waits 0.3 seconds before reading the foreground window back, since a request for it may
// be refused; three failed tries take about 0.9 seconds. With `tries` at zero nothing is asked and
// the answer is false.
bool focus(platform::WindowSystem& ws, const window::GameWindow& win, int tries) {
    for (int i = 0; i < tries; ++i) {
        ws.restore(win.handle);
        ws.set_foreground(win.handle);
        core::sleep(0.3);
        if (ws.foreground() == win.handle) return true;
    }
    return false;
}

Agent::Agent(platform::Platform& platform, window::GameWindow game_window, std::optional<double> run_duration,
             core::RunSignals run_signals, AgentSwitches agent_switches)
    : plat(platform), switches(agent_switches) {
    // Must come before the move below, which may leave game_window emptied.
    session.region = window::make_region(platform.windows(), game_window);
    session.win = std::move(game_window);
    session.duration = run_duration;
    session.run_signals = std::move(run_signals);
    knowledge = load_knowledge();
    hands.emplace(plat.input());
    live.dir = _new_live_dir(switches.save_debug_screenshots);
}

void Agent::run() {
    // The clock starts ahead of the grabber and the inventory refresh, so their time counts
    // towards the duration.
    tally.begin(core::now());
    auto grabber = plat.open_grabber();

    BgrFrame frame;
    RgbFrame rgb;
    try {
        refresh_inventory(*grabber);  // the belief and the map targets the first ticks steer by
        if (session.duration)
            say("\n" + core::format_float(*session.duration) + "초 동안 주행합니다. (Ctrl+C로 중단)\n");
        else
            say("\n게임오버(부활 소진)까지 주행합니다. (Ctrl+C로 중단)\n");
        loop(*grabber, frame, rgb);
    } catch (...) {
        // An error ends the run (a vanished window, a failed write); no arrow key may stay down.
        hands->release();
        // Passed on to the caller, so a run that fails writes no summary.
        throw;
    }

    grabber.reset();
    hands->release();
    write_summary();
}

void Agent::loop(platform::ScreenGrabber& grabber, BgrFrame& frame, RgbFrame& rgb) {
    // Tested between ticks only, so a tick under way is finished. Paused time counts as well: a
    // 60-second run paused for 20 has 40 left to play.
    while (session.time_left(core::now() - tally.start)) {
        core::check_interrupt();
        // Ahead of the pause test, so that a paused run can still be stopped.
        if (session.run_signals.stop_requested()) {
            say("  [중지] 사용자 요청으로 중단합니다");
            tally.ended_reason = RunEnd::Stopped;
            break;
        }
        if (session.run_signals.paused()) {
            // Release and message depend on a key being held; a pause with none held is silent.
            if (!hands->held.empty()) {
                hands->release();
                say("  [일시정지] 대기 중");
            }
            core::sleep(0.2);
            continue;
        }
        grab_bgr(grabber, session.region, frame);
        to_rgb(frame, rgb);
        const TickOutcome outcome = dispatch(grabber, frame, rgb);
        // Leaves before on_tick, which therefore isn't told of the closing tick.
        if (outcome == TickOutcome::EndLoop) break;
        if (outcome == TickOutcome::Move) movement_step(grabber, frame, rgb);
        if (session.on_tick) session.on_tick(*this);
        // Other outcomes go straight to the next capture.
        if (outcome == TickOutcome::Move) core::sleep(TICK);
    }
}

void Agent::write_summary() {
    const std::string reason = tally.ended_reason ? " (부활 소진/메인메뉴로 조기 종료)" : "";
    say(fmt::format("\n주행 종료{}: {}틱, 레벨업 {}회, 사망/부활 {}회", reason, tally.ticks, tally.popups, tally.deaths));
    if (!tally.dir_counts.empty()) say("  방향 분포: " + tally.direction_spread());
    if (!inventory.picks.empty()) {
        std::string names;
        for (const auto& p : inventory.picks) {
            if (!names.empty()) names += ", ";
            names += core::or_none(p);
        }
        say("  고른 것: " + names);
    }
}

}  // namespace brakken::agent
