/*
 * Takes the console agent from its command line to the closing restart count. main accepts the
 * argument before it opens the platform, then requires a found window, the expected capture size
 * and focus, in that order, before any run begins. It hands run_after_run a ConsoleSession, whose
 * before_run works out the remaining time that play passes to play_run. after_run asks for another
 * pass only when restart brings the game back into a run.
 */
#include "agent/console_entry.hpp"

#include <charconv>
#include <iostream>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "agent/run_after_run.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "menus/menu_nav.hpp"
#include "window/vs_agent.hpp"

namespace brakken::agent {

using core::say;

// Trimming narrows a view and leaves args[0] untouched, so the error texts quote the argument as
// typed. " +60 " gives 60, while "+ 60" is refused because the space after the sign is not
// trimmed.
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
    // std::from_chars accepts a minus sign but no plus, so one leading plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code covers text without leading digits and numbers too large for int; the pointer
    // test refuses a tail, as in "60s", where parsing stops at the s.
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

menus::RestartResult restart(platform::Platform& platform, const window::CaptureRegion& region, int& restarts) {
    ++restarts;
    say(fmt::format("\n[재시작 #{}] 부활 소진 확인 - 나가기/결과화면 처리 후 새 판 시작", restarts));
    menus::RestartResult result = menus::RestartResult::StillInMenu;
    {
        // The grabber lives only for this block and is released before the outcome is reported.
        const auto grabber = platform.open_grabber();
        auto& input = platform.input();
        input.press("space");
        core::sleep(RESTART_FIRST_SPACE_WAIT);
        input.press("space");
        core::sleep(RESTART_SECOND_SPACE_WAIT);
        result = menus::start_new_run(platform, *grabber, region);  // lines go to the console
    }
    if (result != menus::RestartResult::InGame) say("  [중단] 재시작 확인 실패 - 화면 상태를 직접 확인해 주세요");
    return result;
}

namespace {

// The console's session: each run gets the time that remains; after a frozen screen with no
// revive left the fixed restart leads the game to the next run, any other end closes the session.
class ConsoleSession final : public RunPasses {
public:
    // The session clock starts here, so the time main spends finding and focusing the window is
    // not taken from the session.
    ConsoleSession(platform::Platform& platform, const window::GameWindow& win, int seconds)
        : platform_(platform), win_(win), seconds_(seconds), start_(core::now()) {}

    // Time is measured from the one start_, so restarts and menus use up the session too. With 60
    // seconds, 50 gone leaves 10 and a run begins; 56 gone leaves 4, not above
    // LAST_RUN_MIN_SECONDS, and the session ends.
    RunStart before_run(int) override {
        remaining_ = seconds_ - (core::now() - start_);
        return remaining_ <= LAST_RUN_MIN_SECONDS ? RunStart::End : RunStart::Play;
    }
    RunResult play(int) override { return play_run(platform_, win_, remaining_, run_signals_); }
    PassEnd after_run(int, const RunResult& result) override {
        if (result.ended_reason != RunEnd::NoReviveOrMenu) return PassEnd::End;
        return restart(platform_, result.region, restarts_) == menus::RestartResult::InGame ? PassEnd::Again
                                                                                                 : PassEnd::End;
    }

    const core::RunSignals& run_signals() const { return run_signals_; }
    int restarts() const { return restarts_; }

private:
    platform::Platform& platform_;
    // Held by reference: the window, like the platform, must outlive the session.
    const window::GameWindow& win_;
    const int seconds_;
    const double start_;
    const core::RunSignals run_signals_;  // a console session has no stop or pause but Ctrl+C
    double remaining_ = 0.0;
    int restarts_ = 0;
};

}  // namespace

int main(const PlatformOpener& open_platform, const std::vector<std::string>& args) {
    // The command line is read before the run's log file exists: asking for help or giving a
    // wrong argument leaves no file behind.
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::cout << USAGE << std::endl;
        return 0;
    }
    const SessionArg arg = parse_session_arg(args);
    if (!arg.error.empty()) {
        // A refused argument goes to stderr with status 2; the later early exits print their
        // reason and return 0.
        std::cerr << arg.error << '\n' << USAGE << std::endl;
        return 2;
    }
    core::setup_logging();

    platform::Platform& platform = open_platform();
    auto& ws = platform.windows();
    const auto win = window::find_game_window(ws);
    if (!win) {
        say("게임 창을 찾지 못했습니다.");
        return 0;
    }
    say(fmt::format("게임 창: {}x{}", win->width, win->height));

    const auto region = window::make_region(ws, *win);
    if (region.width != window::EXPECTED_WIDTH || region.height != window::EXPECTED_HEIGHT) {
        say(fmt::format("[중단] 캡처 영역이 {}x{}입니다 (필요: {}x{}).", region.width, region.height,
                        window::EXPECTED_WIDTH, window::EXPECTED_HEIGHT));
        say("       게임을 창모드 1600x900으로 맞추고 다시 실행하세요.");
        say("       (창 테두리를 드래그하거나 게임 내 해상도 설정에서 조정)");
        return 0;
    }
    if (!focus(ws, *win)) {
        say("[중단] 창 포커스 실패. 게임 창을 클릭한 뒤 다시 실행하세요.");
        return 0;
    }

    // Declared outside the try block so that the restart count can still be read after Ctrl+C has
    // unwound the runs.
    ConsoleSession session(platform, *win, arg.seconds);
    try {
        run_after_run(session.run_signals(), session);
    } catch (const core::Interrupted&) {
        say("\n중단됨");
    }
    core::clear_interrupt();
    say(fmt::format("\n전체 세션 종료: 재시작 {}회", session.restarts()));
    return 0;
}

}  // namespace brakken::agent
