// brakken-agent, the console entry, against the simulator's window: a session that goes on
// after a frozen-screen end, and the two signals that end a session early.

#include <signal.h>

#include <chrono>
#include <thread>

#include "e2e/whole_support.hpp"
#include "platform/testkit/wait.hpp"

namespace brakken::e2e {
namespace {

using WholeAgent = WholeDesk;

TEST_F(WholeAgent, PlaysNinetySecondsAndRestartsAfterAFrozenScreen) {
    start_game({"--start", "running", "--seed", "5", "--stage-seconds", "900"});
    auto agent = start_program(BRAKKEN_AGENT_EXE, {"90"}, "agent.out");
    ASSERT_TRUE(wait_for_output("agent.out", "초 동안 주행합니다.", 20.0)) << output("agent.out");
    std::this_thread::sleep_for(std::chrono::seconds(4));

    // The picture stands still: the run ends and the console entry leads the game into a new run.
    game->signal(SIGSTOP);
    const bool frozen = wait_for_output("agent.out", "[종료] 화면이 멈춰 있음", 60.0);
    game->signal(SIGCONT);
    ASSERT_TRUE(frozen) << output("agent.out");
    ASSERT_TRUE(wait_for_output("agent.out", "[재시작 #1] 부활 소진 확인", 10.0)) << output("agent.out");
    ASSERT_TRUE(agent->wait_exit(110.0).has_value()) << output("agent.out");

    const std::string out = output("agent.out");
    const auto lines = read_lines(scratch->path() / "agent.out");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "전체 세션 종료: 재시작 1회") << out;
    // The restart's two Spaces reached the game.
    int spaces = 0;
    for (const json& e : events())
        if (e["kind"] == "input" && e["input"] == "key_down space") ++spaces;
    EXPECT_GE(spaces, 2);
    // The game was still in its run, so the start sequence finds it running and the session goes
    // on with a second run in the time left; unless a pop-up or the revive screen came up while
    // nobody steered, which the sequence must then report as not started.
    std::size_t runs = 0;
    for (const auto& l : lines) runs += l.find("초 동안 주행합니다.") != std::string::npos ? 1 : 0;
    if (out.find("  [재시작] 게임 진입 확인됨") != std::string::npos) {
        EXPECT_EQ(runs, 2u) << out;
    } else {
        EXPECT_NE(out.find("  [중단] 재시작 확인 실패"), std::string::npos) << out;
        bool popup = false;
        for (const json& e : events())
            popup = popup || (e["kind"] == "screen" && (e["to"] == "levelup" || e["to"] == "treasure" ||
                                                        e["to"] == "revive"));
        EXPECT_TRUE(popup) << out;
    }
    // The console and the log hold the same lines.
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(read_text(logs()[0]), out);
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
}

class WholeAgentSignal : public WholeDesk, public ::testing::WithParamInterface<int> {};

TEST_P(WholeAgentSignal, EndsTheSessionInOrderWithNoKeyHeld) {
    start_game({"--start", "running", "--seed", "7", "--stage-seconds", "900"});
    auto agent = start_program(BRAKKEN_AGENT_EXE, {"60"}, "agent.out");
    ASSERT_TRUE(wait_for_output("agent.out", "초 동안 주행합니다.", 20.0)) << output("agent.out");
    // Signalled while the character walks: an arrow key is down.
    ASSERT_TRUE(testkit::wait_until([&] { return arrow_down_in_game(events()); }, 30.0)) << output("agent.out");
    agent->signal(GetParam());
    ASSERT_TRUE(agent->wait_exit(10.0).has_value()) << output("agent.out");

    const std::string out = output("agent.out");
    std::vector<std::string> lines;
    for (const auto& l : read_lines(scratch->path() / "agent.out"))
        if (!l.empty()) lines.push_back(l);
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(lines[lines.size() - 2], "중단됨") << out;
    EXPECT_EQ(lines.back(), "전체 세션 종료: 재시작 0회") << out;
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(read_text(logs()[0]), out);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
    // The game saw arrow keys go down during the session and every one of them come up again.
    int downs = 0, ups = 0;
    for (const json& e : events()) {
        if (e["kind"] != "input") continue;
        const std::string in = e["input"];
        for (const char* k : {"up", "down", "left", "right"}) {
            downs += in == std::string("key_down ") + k;
            ups += in == std::string("key_up ") + k;
        }
    }
    EXPECT_GT(downs, 0);
    EXPECT_EQ(downs, ups);
}

INSTANTIATE_TEST_SUITE_P(Signals, WholeAgentSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGINT");
                         });

}  // namespace
}  // namespace brakken::e2e
