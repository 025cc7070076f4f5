// The menu automation and the agent, unchanged, against the simulated game in-process.
#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "menus/menu_flow.hpp"
#include "sim/inprocess/sim_platform.hpp"
#include "sim/names.hpp"
#include "sim/sim.hpp"
#include "support/capture_stdout.hpp"
#include "window/vs_agent.hpp"

namespace brakken::sim_test {
namespace {

using sim::Screen;

// Runs the menu functions and the agent on a SimPlatform driven by a TestClock, then reads the
// simulated game's own state to judge the result. Each test builds a Desk, which joins the clock,
// the platform and the window found on it. Sleeping on the clock advances the game, so the waits
// are in game time. The clock is declared first because scope and desk are built from it, and
// members are destroyed in reverse order.
struct Desk {
    core::TestClock clock{500.0};
    core::ScopedClock scope{clock};
    sim::SimPlatform desk;
    window::GameWindow win;

    explicit Desk(sim::GameOptions options, sim::SimDesktop desktop = {}) : desk(clock, std::move(options), std::move(desktop)) {
        win = window::find_game_window(desk.windows()).value();
    }
};

TEST(SimPlatform, StartRunReachesTheRunningGameForEachStage) {
    const std::array<std::pair<const char*, const char*>, 3> picks{
        {{"포르타", "화려한 도서관"}, {"콘체타", "유제품 공장"}, {"안토니오", "갈로의 탑"}}};
    for (std::size_t i = 0; i < picks.size(); ++i) {
        // The game begins with character 7 and, for i = 0, 1, 2, with stage 1, 2, 0; what
        // start_run picked is checked below by turning the state's indices back into names.
        SCOPED_TRACE(picks[i].second);
        // The game window starts in the background: the menu clicks bring it forward.
        Desk d({.seed = 30 + i, .character = 7, .stage = static_cast<int>((i + 1) % 3)}, {.focused = false});
        std::vector<std::string> lines;
        const menus::StartResult started = menus::start_run(
            d.desk, d.win, picks[i].first, picks[i].second, [&](std::string_view l) { lines.emplace_back(l); });
        ASSERT_EQ(started, menus::StartResult::Started) << ::testing::PrintToString(lines);
        const sim::State& s = d.desk.game().state();
        EXPECT_EQ(s.screen, Screen::Running);
        EXPECT_EQ(sim::CHARACTER_NAMES[static_cast<std::size_t>(s.character)], picks[i].first);
        EXPECT_EQ(sim::STAGE_NAMES[static_cast<std::size_t>(s.world.stage)], picks[i].second);
        // The test clock starts at 500, so the difference is the time spent inside start_run.
        EXPECT_LT(d.clock.now() - 500.0, 40.0) << "game seconds the run start took";
    }
}

TEST(SimPlatform, ReturnToTitleLeavesTheFinalGameOverAndTheCompletedStage) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared" : "game over");
        Desk d({.seed = 40, .stage_seconds = 5, .revives = 0, .start_running = true});
        d.desk.game().set_spawning(false);
        // With no revives, zero HP leads to the game over screen; with HP left and spawning off,
        // the run lasts to the end of its 5 s stage and is cleared. Both endings must lead back to
        // the title.
        if (!cleared) d.desk.game().set_hp(0.0);
        d.clock.sleep(10.0);  // the stage's end at 5 s, then the Reaper's blow
        ASSERT_EQ(d.desk.game().state().screen, cleared ? Screen::StageCleared : Screen::GameOver);
        EXPECT_EQ(menus::return_to_title(d.desk, d.win, [](std::string_view) {}), menus::ReturnResult::AtTitle);
        EXPECT_EQ(d.desk.game().state().screen, Screen::Title);
    }
}

TEST(SimPlatform, InputWithoutFocusIsIgnoredAndTheForegroundCallGivesIt) {
    Desk d({.seed = 41}, {.focused = false});
    EXPECT_EQ(d.desk.foreground(), 0u);
    // The same key is pressed twice, first without focus and then with it. Only the second press
    // may leave the title, so the change of screen comes from the focus.
    d.desk.press("space");
    d.clock.sleep(1.0);
    EXPECT_EQ(d.desk.game().state().screen, Screen::Title);
    d.desk.set_foreground(d.win.handle);
    EXPECT_EQ(d.desk.foreground(), d.win.handle);
    d.desk.press("space");
    d.clock.sleep(1.0);
    EXPECT_EQ(d.desk.game().state().screen, Screen::CharacterSelect);
}

TEST(SimPlatform, EachSleepAdvancesTheGameByTheSameTimeAndGrabsShowIt) {
    Desk d({.seed = 42, .start_running = true});
    const double t0 = d.desk.game().time();
    d.desk.key_down("right");
    d.clock.sleep(2.0);
    d.desk.key_up("right");
    EXPECT_DOUBLE_EQ(d.desk.game().time() - t0, 2.0);
    // Holding right for the two seconds must bring x to between 290 and 310, which shows that the
    // key stayed down for the whole sleep.
    EXPECT_NEAR(d.desk.game().status().position.x, 300, 10);
    auto grabber = d.desk.open_grabber();
    const platform::ImageView view = grabber->grab(d.desk.client_region(d.win.handle));
    ASSERT_EQ(view.width, 1600);
    ASSERT_EQ(view.height, 900);
    // Wraps the grabbed pixels without copying them, using the view's own stride, so the grabber
    // has to outlive this picture. The cast is needed because the constructor takes a non-const
    // pointer; the pixels are only read.
    const cv::Mat shown(view.height, view.width, CV_8UC3, const_cast<std::uint8_t*>(view.data), view.stride);
    const cv::Mat drawn = sim::render(d.desk.game().state());
    EXPECT_EQ(cv::norm(shown, drawn, cv::NORM_INF), 0.0);
}

TEST(SimPlatform, TheAgentPlaysAWholeRunToItsEnd) {
    test_support::CaptureStdout quiet;
    // The stage lasts 240 s, which leaves 160 s before the agent's cap of 400.
    Desk d({.seed = 7, .stage_seconds = 240, .start_running = true, .character = 0, .stage = 1});
    // The cap only keeps a faulty agent from playing forever: the run must end well before it,
    // by the agent seeing the game's end.
    agent::Agent agent(d.desk, d.win, 400.0);
    agent.run();
    // Has to stop the test when empty, since the reason is dereferenced in the last message.
    ASSERT_TRUE(agent.tally.ended_reason.has_value());
    // A direction key still held here would mean the agent ended without releasing its steering.
    for (const char* key : {"up", "down", "left", "right"}) EXPECT_FALSE(d.desk.is_key_down(key)) << key;
    const sim::RunStatus st = d.desk.game().status();
    // The end cause comes from the game, not the agent, so a run that the agent merely stopped
    // early fails here and the message gives the agent's own reason.
    EXPECT_TRUE(st.end_cause.has_value()) << "the agent ended with " << agent::run_end_name(*agent.tally.ended_reason) << " at run second " << st.seconds;
}

}  // namespace
}  // namespace brakken::sim_test
