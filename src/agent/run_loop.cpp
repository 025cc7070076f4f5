// The outer frame of a run: stop and pause, one capture per tick, the tick sleep, the summary.

#include <algorithm>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/pyformat.hpp"
#include "core/tee.hpp"

namespace brakken::run_agent {

using core::say;

void to_pil(const BgrFrame& bgr, RgbFrame& out) { to_rgb(bgr, out); }
RgbFrame to_pil(const BgrFrame& bgr) { return to_rgb(bgr); }

bool focus(platform::WindowSystem& ws, const vs_agent::GameWindow& win, int tries) {
    for (int i = 0; i < tries; ++i) {
        ws.restore(win.handle);
        ws.set_foreground(win.handle);
        core::sleep(0.3);
        if (ws.foreground() == win.handle) return true;
    }
    return false;
}

Agent::Agent(platform::Platform& platform, vs_agent::GameWindow game_window, std::optional<double> run_duration,
             core::Event* stop, core::Event* pause, AgentSwitches agent_switches)
    : plat(platform),
      switches(agent_switches),
      win(std::move(game_window)),
      region(vs_agent::make_region(platform.windows(), win)),
      duration(run_duration),
      stop_event(stop),
      pause_event(pause) {
    knowledge = load_knowledge();
    hands.emplace(plat.input());
    live.dir = _new_live_dir(switches.save_debug_screenshots);
}

void Agent::run() {
    start = core::now();
    ticks = 0;
    dir_counts.clear();
    auto sct = plat.open_grabber();

    BgrFrame frame;
    RgbFrame rgb;
    try {
        refresh_inventory(*sct);  // the belief and the map targets the first ticks steer by
        if (duration)
            say("\n" + core::py_float(*duration) + "초 동안 주행합니다. (Ctrl+C로 중단)\n");
        else
            say("\n게임오버(부활 소진)까지 주행합니다. (Ctrl+C로 중단)\n");
        loop(*sct, frame, rgb);
    } catch (...) {
        // An error ends the run (a vanished window, a failed write); no arrow key may stay down.
        hands->release();
        throw;
    }

    sct.reset();
    hands->release();
    write_summary();
}

void Agent::loop(platform::ScreenGrabber& sct, BgrFrame& frame, RgbFrame& rgb) {
    while (!duration || core::now() - start < *duration) {
        core::check_interrupt();
        if (stop_event && stop_event->is_set()) {
            say("  [중지] 사용자 요청으로 중단합니다");
            ended_reason = "stopped";
            break;
        }
        if (pause_event && pause_event->is_set()) {
            if (!hands->held.empty()) {
                hands->release();
                say("  [일시정지] 대기 중");
            }
            core::sleep(0.2);
            continue;
        }
        grab_bgr(sct, region, frame);
        to_pil(frame, rgb);
        const TickOutcome outcome = dispatch(sct, frame, rgb);
        if (outcome == TickOutcome::EndLoop) break;
        if (outcome == TickOutcome::Move) movement_step(sct, frame, rgb);
        if (on_tick) on_tick(*this);
        if (outcome == TickOutcome::Move) core::sleep(TICK);
    }
}

void Agent::write_summary() {
    const std::string reason = ended_reason ? " (부활 소진/메인메뉴로 조기 종료)" : "";
    say(fmt::format("\n주행 종료{}: {}틱, 레벨업 {}회, 사망/부활 {}회", reason, ticks, counts.popups, counts.deaths));
    if (!dir_counts.empty()) {
        auto sorted = dir_counts;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        std::string items;
        for (const auto& [name, count] : sorted) {
            if (!items.empty()) items += ", ";
            items += fmt::format("{} {}", name, count);
        }
        say("  방향 분포: " + items);
    }
    if (!picks.empty()) {
        std::string names;
        for (const auto& p : picks) {
            if (!names.empty()) names += ", ";
            names += core::or_none(p);
        }
        say("  고른 것: " + names);
    }
}

}  // namespace brakken::run_agent
