#include "agent/console_entry.hpp"

#include <charconv>
#include <iostream>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "menus/menu_nav.hpp"
#include "window/vs_agent.hpp"

namespace brakken::run_agent {

using core::say;

SessionArg parse_session_arg(const std::vector<std::string>& args) {
    SessionArg out;
    if (args.empty()) return out;
    if (args.size() > 1) {
        out.error = fmt::format("[오류] 인자가 너무 많습니다: 주행 시간(초) 하나만 받습니다 (받은 인자 {}개)", args.size());
        return out;
    }
    std::string_view text = args[0];
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        out.error = fmt::format("[오류] 주행 시간 '{}'은(는) 정수 초가 아닙니다 (예: brakken-agent 60)", args[0]);
        return out;
    }
    // A negative length would end the session before it starts and still report success.
    if (value < 0) {
        out.error = fmt::format("[오류] 주행 시간 '{}'은(는) 0 이상이어야 합니다 (예: brakken-agent 60)", args[0]);
        return out;
    }
    out.seconds = value;
    return out;
}

bool _restart(platform::Platform& platform, const vs_agent::CaptureRegion& region, int& restarts) {
    ++restarts;
    say(fmt::format("\n[재시작 #{}] 부활 소진 확인 - 나가기/결과화면 처리 후 새 판 시작", restarts));
    bool started = false;
    {
        const auto sct = platform.open_grabber();
        auto& input = platform.input();
        input.press("space");
        core::sleep(RESTART_FIRST_SPACE_WAIT);
        input.press("space");
        core::sleep(RESTART_SECOND_SPACE_WAIT);
        started = menu_nav::start_new_run(platform, *sct, region);  // lines go to the console
    }
    if (!started) say("  [중단] 재시작 확인 실패 - 화면 상태를 직접 확인해 주세요");
    return started;
}

int main(const PlatformOpener& open_platform, const std::vector<std::string>& args) {
    // The command line is read before the run's log file exists: asking for help or giving a
    // wrong argument leaves no file behind.
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::cout << USAGE << std::endl;
        return 0;
    }
    const SessionArg arg = parse_session_arg(args);
    if (!arg.error.empty()) {
        std::cerr << arg.error << '\n' << USAGE << std::endl;
        return 2;
    }
    core::_setup_logging();

    platform::Platform& platform = open_platform();
    auto& ws = platform.windows();
    const auto win = vs_agent::find_game_window(ws);
    if (!win) {
        say("게임 창을 찾지 못했습니다.");
        return 0;
    }
    say(fmt::format("게임 창: {}x{}", win->width, win->height));

    const auto region = vs_agent::make_region(ws, *win);
    if (region.width != vs_agent::EXPECTED_WIDTH || region.height != vs_agent::EXPECTED_HEIGHT) {
        say(fmt::format("[중단] 캡처 영역이 {}x{}입니다 (필요: {}x{}).", region.width, region.height,
                        vs_agent::EXPECTED_WIDTH, vs_agent::EXPECTED_HEIGHT));
        say("       게임을 창모드 1600x900으로 맞추고 다시 실행하세요.");
        say("       (창 테두리를 드래그하거나 게임 내 해상도 설정에서 조정)");
        return 0;
    }
    if (!focus(ws, *win)) {
        say("[중단] 창 포커스 실패. 게임 창을 클릭한 뒤 다시 실행하세요.");
        return 0;
    }

    const double session_start = core::now();
    int restarts = 0;
    try {
        for (;;) {
            const double remaining = arg.seconds - (core::now() - session_start);
            if (remaining <= 5) break;
            Agent agent(platform, *win, remaining);
            agent.run();  // releases every key however it ends
            agent.hands->release();
            if (agent.tally.ended_reason != RunEnd::NoReviveOrMenu) break;
            // A frozen screen after the last revive: the automatic restart leads the game to a new run.
            if (!_restart(platform, agent.session.region, restarts)) break;
        }
    } catch (const core::Interrupted&) {
        say("\n중단됨");
    }
    core::clear_interrupt();
    say(fmt::format("\n전체 세션 종료: 재시작 {}회", restarts));
    return 0;
}

}  // namespace brakken::run_agent
