// brakken-agent, the real program, against the stand-in game window.

#include <signal.h>

#include <chrono>
#include <regex>

#include "e2e/e2e_support.hpp"

namespace brakken::e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> ARROWS = {"Up", "Down", "Left", "Right"};

// Index of the first line matching `pattern`, or -1.
int find_line(const std::vector<std::string>& lines, const std::string& pattern) {
    // regex_match needs the whole line to match, so a pattern that gives just the start of a line
    // has to end in .* and literal brackets have to be escaped.
    const std::regex re(pattern);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::regex_match(lines[i], re)) return static_cast<int>(i);
    return -1;
}

using Agent = OnDisplay;

// The stand-in's picture never changes: the run ends as a frozen game after its still ticks, and
// the console entry goes through its restart.
TEST_F(Agent, PlaysInTheFoundWindowUntilItsStillPictureEndsTheRun) {
    // The constructor returns once the window has logged that it is ready, so the agent starts
    // with a window to find.
    StandIn game(scratch);
    const auto started = Clock::now();
    Program agent(scratch, BRAKKEN_AGENT_EXE, {"8"});
    ASSERT_EQ(agent.process().wait_exit(60.0), 0) << agent.output_text();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The lower bound rejects an agent that quits at once. The upper one is below the 60 s allowed
    // for the exit, so a run that drags on fails here with its duration known.
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 45.0);

    // Brought to the front: the window got the keyboard focus.
    EXPECT_GE(count(game.events(), "focus_in"), 1);

    const auto logs = run_logs(scratch);
    ASSERT_EQ(logs.size(), 1u);
    const auto lines = read_lines(logs[0]);
    const std::vector<std::string> in_order = {
        R"(\[로그\] logs/run_\d{8}_\d{6}\.log)",
        "게임 창: 1600x900",
        R"(\d\.\d+초 동안 주행합니다\. \(Ctrl\+C로 중단\))",
        R"(  \[종료\] 화면이 멈춰 있음.*)",
        R"(주행 종료 \(부활 소진/메인메뉴로 조기 종료\): \d+틱, 레벨업 0회, 사망/부활 0회)",
        R"(\[재시작 #1\] .*)",
        R"(전체 세션 종료: 재시작 \d+회)",
    };
    int previous = -1;
    for (const auto& pattern : in_order) {
        const int at = find_line(lines, pattern);
        EXPECT_GT(at, previous) << pattern << "\n" << read_text(logs[0]);
        previous = at;
    }
    // The loop found the first line of this form; this one requires that nothing was printed after
    // it.
    EXPECT_EQ(lines.back().rfind("전체 세션 종료: 재시작 ", 0), 0u);
    // The log holds what the console showed.
    EXPECT_EQ(read_text(logs[0]), agent.output_text());
}

TEST_F(Agent, RefusesAClientArea1600x899AndSendsItNothing) {
    StandIn::Options options;
    // One pixel short of the 900 the agent asks for, with the width left right.
    options.height = 899;
    StandIn game(scratch, options);
    Program agent(scratch, BRAKKEN_AGENT_EXE, {"8"});
    ASSERT_EQ(agent.process().wait_exit(10.0), 0);

    const auto lines = agent.output_lines();
    const std::vector<std::string> refusal = {
        "[중단] 캡처 영역이 1600x899입니다 (필요: 1600x900).",
        "       게임을 창모드 1600x900으로 맞추고 다시 실행하세요.",
        "       (창 테두리를 드래그하거나 게임 내 해상도 설정에서 조정)",
    };
    // Keeps lines.end() - 3 below inside the vector.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), refusal);
    EXPECT_EQ(count(lines, "게임 창: 1600x899"), 1);
    // events() drops the ready line, so an empty list means the window logged no focus, key or
    // mouse event.
    EXPECT_EQ(game.events(), std::vector<std::string>{});
}

TEST_F(Agent, FindsNoWindowAmongThinAndUnmappedCandidates) {
    Decoys decoys(scratch);
    Program agent(scratch, BRAKKEN_AGENT_EXE, {"8"});
    ASSERT_EQ(agent.process().wait_exit(10.0), 0);
    const auto lines = agent.output_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "게임 창을 찾지 못했습니다.");
    EXPECT_EQ(decoys.thin.events(), std::vector<std::string>{});
    EXPECT_EQ(decoys.unmapped.events(), std::vector<std::string>{});
}

TEST_F(Agent, CtrlCEndsTheSessionInOrderWithNoArrowKeyHeld) {
    StandIn game(scratch);
    Program agent(scratch, BRAKKEN_AGENT_EXE, {"60"});
    // Waiting for the line that announces the run makes the signal arrive after startup.
    ASSERT_TRUE(agent.wait_for_output("초 동안 주행합니다", 10.0));
    agent.process().signal(SIGINT);
    ASSERT_EQ(agent.process().wait_exit(5.0), 0);

    const auto lines = agent.output_lines();
    const int interrupted = find_line(lines, "중단됨");
    // Checked on its own because find_line gives -1 for a missing line, and the comparison below
    // would then accept any position.
    EXPECT_GE(interrupted, 0);
    EXPECT_GT(find_line(lines, "전체 세션 종료: 재시작 0회"), interrupted);
    EXPECT_EQ(lines.back(), "전체 세션 종료: 재시작 0회");
    // The X server is asked after the agent has exited, so a key it left pressed would still show
    // as down.
    testkit::TestDisplay x(display);
    for (const auto& key : ARROWS) EXPECT_FALSE(x.key_down(key)) << key;
}

}  // namespace
}  // namespace brakken::e2e
