#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "agent/console_entry.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/log_format.hpp"
#include "core/tee.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using platform::Region;
using platform::fake::FakePlatform;
using agent::Agent;
using agent::RunEnd;

namespace {

struct AgentFixture : ::testing::Test {
    core::TestClock clock{100.0};
    core::ScopedClock scope{clock};
    FakePlatform fake;
    test_support::CaptureStdout output;
    window::GameWindow win;
    agent::AgentSwitches no_refresh{.use_pause_refresh = false};

    void SetUp() override {
        fake.add_window("Vampire Survivors", Region{40, 60, 1600, 900});
        win = *window::find_game_window(fake);
    }
    bool has_line(const std::string& line) const {
        const auto lines = output.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

}  // namespace

TEST_F(AgentFixture, DurationRunCapturesEveryTickAndEndsWithoutSuffix) {
    Agent agent(fake, win, 2.0);
    agent.run();
    EXPECT_FALSE(agent.tally.ended_reason.has_value());
    EXPECT_EQ(fake.grabbers_opened, 1);
    EXPECT_EQ(fake.grabbers_open, 0);
    // The first pause-screen read comes before the start message and takes 1.3 s of the run:
    // no pause screen on a black frame, so Escape to open it, and one to close it again.
    const auto lines = output.lines();
    const auto read = std::find(lines.begin(), lines.end(), "  [보유] 일시정지 화면을 읽지 못함");
    EXPECT_LT(read, std::find(lines.begin(), lines.end(), "2.0초 동안 주행합니다. (Ctrl+C로 중단)"));
    EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{"down:escape", "up:escape", "down:escape", "up:escape"}));
    // Then one capture per 0.1 s tick; black frames: every tick is a movement tick that finds
    // no direction and sends nothing.
    EXPECT_NEAR(agent.tally.ticks, 7, 1);
    EXPECT_EQ(fake.grabs, 3 + agent.tally.ticks);
    EXPECT_TRUE(has_line(fmt::format("주행 종료: {}틱, 레벨업 0회, 사망/부활 0회", agent.tally.ticks)));
}

TEST_F(AgentFixture, StopIsTestedBeforePause) {
    core::Event stop, pause;
    stop.set();
    pause.set();
    Agent agent(fake, win, std::nullopt, {stop, pause}, no_refresh);
    agent.run();
    EXPECT_EQ(agent.tally.ended_reason, RunEnd::Stopped);
    EXPECT_EQ(fake.grabs, 0);
    EXPECT_TRUE(has_line("게임오버(부활 소진)까지 주행합니다. (Ctrl+C로 중단)"));
    EXPECT_TRUE(has_line("  [중지] 사용자 요청으로 중단합니다"));
    EXPECT_TRUE(has_line("주행 종료 (부활 소진/메인메뉴로 조기 종료): 0틱, 레벨업 0회, 사망/부활 0회"));
}

TEST_F(AgentFixture, PauseReleasesHeldKeysAndSaysSoOnce) {
    core::Event stop, pause;
    Agent agent(fake, win, std::nullopt, {stop, pause}, no_refresh);
    agent.hands->steer(steering::Dir::UpLeft);
    pause.set();
    int sleeps = 0;
    clock.on_sleep = [&](double) {
        if (++sleeps == 10) stop.set();  // ten idle iterations of 0.2 s, then stop
    };
    agent.run();
    const auto lines = output.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  [일시정지] 대기 중"), 1);
    EXPECT_EQ(fake.grabs, 0);
    EXPECT_TRUE(agent.hands->held.empty());
    EXPECT_EQ(fake.event_texts(), (std::vector<std::string>{"down:left", "down:up", "up:left", "up:up"}));
    EXPECT_NEAR(clock.total_slept(), 2.0, 1e-9);
}

TEST_F(AgentFixture, PauseWithoutKeysWritesNothing) {
    core::Event stop, pause;
    pause.set();
    Agent agent(fake, win, std::nullopt, {stop, pause}, no_refresh);
    clock.on_sleep = [&](double) { stop.set(); };
    agent.run();
    EXPECT_FALSE(has_line("  [일시정지] 대기 중"));
}

TEST_F(AgentFixture, SummaryListsDirectionsByCountAndPicks) {
    Agent agent(fake, win, 0.0);
    agent.tally.dir_counts = {{steering::Dir::Up, 2}, {steering::Dir::Left, 5}, {steering::Dir::Down, 2}};
    agent.inventory.picks = {std::string("채찍"), std::nullopt};
    agent.write_summary();
    EXPECT_TRUE(has_line("  방향 분포: left 5, up 2, down 2"));
    EXPECT_TRUE(has_line("  고른 것: 채찍, None"));
}

TEST_F(AgentFixture, ErrorDuringATickClosesTheGrabberAndSkipsTheSummary) {
    fake.frame_source = [](const Region&) -> cv::Mat { throw platform::PlatformError("capture failed"); };
    Agent agent(fake, win, 5.0);
    EXPECT_THROW(agent.run(), platform::PlatformError);
    EXPECT_EQ(fake.grabbers_open, 0);
    EXPECT_FALSE(has_line("주행 종료: 0틱, 레벨업 0회, 사망/부활 0회"));
}

namespace {

struct ConsoleFixture : AgentFixture {
    std::filesystem::path old_cwd, dir;
    bool opened = false;
    agent::PlatformOpener opener = [this]() -> platform::Platform& {
        opened = true;
        return fake;
    };
    void SetUp() override {
        AgentFixture::SetUp();
        old_cwd = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() /
              ("brakken_console_" + std::to_string(test_support::process_id()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        core::set_console_streams(std::cout.rdbuf(), std::cerr.rdbuf());
    }
    void TearDown() override {
        core::close_logging();
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(ConsoleFixture, BadArgumentIsRefusedBeforeAnyWindowSearch) {
    for (const char* bad : {"abc", "8.5", "", "1e3", "9999999999999", "-3"}) {
        EXPECT_EQ(agent::main(opener, {bad}), 2) << bad;
        EXPECT_NE(output.err().find(std::string("'") + bad + "'"), std::string::npos);
    }
    EXPECT_EQ(agent::main(opener, {"5", "6"}), 2);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(fake.events.empty());
    // Refused before the run's log file is made or announced.
    EXPECT_FALSE(std::filesystem::exists(dir / "logs"));
    EXPECT_EQ(output.out().find("[로그]"), std::string::npos);
}

TEST_F(ConsoleFixture, ArgumentParsing) {
    EXPECT_EQ(agent::parse_session_arg({}).seconds, 60);
    EXPECT_EQ(agent::parse_session_arg({"8"}).seconds, 8);
    EXPECT_EQ(agent::parse_session_arg({" +12 "}).seconds, 12);
    EXPECT_EQ(agent::parse_session_arg({"0"}).seconds, 0);
}

TEST_F(ConsoleFixture, NoWindowWrongSizeAndNoFocusEndBeforeInput) {
    FakePlatform empty;
    agent::PlatformOpener open_empty = [&]() -> platform::Platform& { return empty; };
    EXPECT_EQ(agent::main(open_empty, {"8"}), 0);
    EXPECT_TRUE(has_line("게임 창을 찾지 못했습니다."));

    fake.regions[win.handle] = Region{0, 0, 1600, 899};
    EXPECT_EQ(agent::main(opener, {"8"}), 0);
    EXPECT_TRUE(has_line("[중단] 캡처 영역이 1600x899입니다 (필요: 1600x900)."));
    EXPECT_TRUE(has_line("       게임을 창모드 1600x900으로 맞추고 다시 실행하세요."));
    EXPECT_TRUE(has_line("       (창 테두리를 드래그하거나 게임 내 해상도 설정에서 조정)"));

    fake.regions[win.handle] = Region{0, 0, 1600, 900};
    fake.foreground_allowed = false;
    EXPECT_EQ(agent::main(opener, {"8"}), 0);
    EXPECT_TRUE(has_line("[중단] 창 포커스 실패. 게임 창을 클릭한 뒤 다시 실행하세요."));
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(fake.grabs, 0);
}

TEST_F(ConsoleFixture, SessionRunsUntilFiveSecondsRemain) {
    // A picture that keeps changing, as a running game's does; a still one would end the run.
    int shown = 0;
    fake.frame_source = [&](const Region& r) { return cv::Mat(r.height, r.width, CV_8UC3, cv::Scalar::all(40.0 * (++shown % 2))); };
    EXPECT_EQ(agent::main(opener, {"8"}), 0);
    EXPECT_TRUE(has_line("게임 창: 1616x939"));
    EXPECT_TRUE(has_line("전체 세션 종료: 재시작 0회"));
    // The session clock starts after the focus: one run of the whole 8 s, then 5 s or less remain.
    const auto lines = output.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "8.0초 동안 주행합니다. (Ctrl+C로 중단)"), 1);
    EXPECT_TRUE(std::filesystem::exists("logs"));
}

TEST_F(ConsoleFixture, InterruptEndsTheSessionInOrder) {
    int sleeps = 0;
    clock.on_sleep = [&](double) {
        if (++sleeps == 5) core::request_interrupt();
    };
    EXPECT_EQ(agent::main(opener, {"60"}), 0);
    const auto lines = output.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "중단됨");
    EXPECT_EQ(lines.back(), "전체 세션 종료: 재시작 0회");
    EXPECT_FALSE(core::interrupt_requested());
}
