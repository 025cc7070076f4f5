// The launcher's worker on the fake desktop and the test clock: the real window search, run start
// and return to the title against the menu game model; the agent run itself is the real one
// where the test is about it, a scripted one where the test is about counting.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "agent/scripted_game.hpp"
#include "core/clock.hpp"
#include "core/interrupt.hpp"
#include "core/paths.hpp"
#include "launcher/run_controller.hpp"
#include "menus/menu_game_model.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using launcher::RunResult;

namespace {

using Lines = std::vector<std::string>;

struct Worker : ::testing::Test {
    core::TestClock clock{1000.0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    launcher::RunShared shared;
    launcher::RunSteps steps;
    int logs_opened = 0;
    int plays = 0;
    Lines lines;  // what the worker said, in order
    test_support::CaptureStdout console;  // the agent's own lines

    // A scripted agent run: `script(pass)` may change the game and returns how the run ended.
    std::function<RunResult(int)> script = [](int) { return RunResult{agent::RunEnd::Menu, 0, 0}; };

    Worker() {
        steps.new_run_log = [this] { ++logs_opened; };
        steps.play = [this](platform::Platform&, const window::GameWindow&, const core::RunSignals&,
                            const launcher::ProgressFn&) {
            return script(++plays);
        };
    }

    platform::WindowHandle open_game(platform::Region region = {200, 100, 1600, 900}) {
        const auto h = fake.add_window("Vampire Survivors", region);
        fake.foreground_window = h;
        return h;
    }
    void drain() {
        for (auto& l : shared.q.drain()) lines.push_back(std::move(l));
    }
    void run_worker() {
        launcher::run_worker(fake, shared, steps);
        drain();
    }
    int count_of(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    Lines starting_with(const std::string& prefix) const {
        Lines out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// Notes every input sent while the left button is still down from an earlier press.
class ButtonWatch {
public:
    explicit ButtonWatch(platform::fake::FakePlatform& fake) : fake_(fake), inner_(fake.on_input) {
        fake.on_input = [this](const platform::fake::InputEvent& e) {
            if (down_ && e.kind != "mouse_up") sent_while_down.push_back(platform::fake::describe(e));
            if (e.kind == "mouse_down") down_ = true;
            if (e.kind == "mouse_up") down_ = false;
            if (inner_) inner_(e);
        };
    }
    ~ButtonWatch() { fake_.on_input = inner_; }
    ButtonWatch(const ButtonWatch&) = delete;
    ButtonWatch& operator=(const ButtonWatch&) = delete;

    std::vector<std::string> sent_while_down;

private:
    platform::fake::FakePlatform& fake_;
    std::function<void(const platform::fake::InputEvent&)> inner_;
    bool down_ = false;
};

TEST_F(Worker, WithoutAGameWindowSaysSoAndEnds) {
    fake.add_window("Brakken - Vampire Survivors", {0, 0, 700, 800}, 720, 840, fake.pid);  // our own window
    run_worker();
    EXPECT_EQ(lines, Lines{"[Error] Could not find the game window. Make sure it's running windowed."});
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(plays, 0);
}

TEST_F(Worker, FiveFailedRunStartsEndWithTheAbortLine) {
    open_game({200, 100, 1600, 899});  // a client area one row short: every run start refuses
    std::vector<launcher::RunStatus> statuses;
    shared.on_status = [&](const launcher::RunStatus& s) { statuses.push_back(s); };
    run_worker();
    // The run line names each attempt while its menus are worked; no agent played.
    ASSERT_EQ(statuses.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(statuses[static_cast<std::size_t>(i)].run_no, i + 1);
        EXPECT_FALSE(statuses[static_cast<std::size_t>(i)].progress);
    }
    Lines expected;
    for (int i = 1; i <= 5; ++i) {
        expected.push_back("\n=== Run " + std::to_string(i) + " start - Character=Poe / Map=Grand Library ===");
        expected.push_back("[Abort] Game window is 1600x899. Please set it to 1600x900.");
        expected.push_back("[Retry " + std::to_string(i) + "/5] Menu navigation failed - retrying");
    }
    expected.push_back("[Abort] Too many failures - stopping. Please check the screen.");
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(plays, 0);
}

// Errors and failed returns share the count; the complete cycle of pass 5 resets it, and the
// character chosen during that run is the one the menus pick in the next.
TEST_F(Worker, OnlyACompleteCycleResetsTheSharedFailureCount) {
    const auto h = open_game();
    menu_test::MenuGameModel game(fake, h, sim::Screen::Running);
    // After a failed run the game shows a black picture that no menu loop knows: the return
    // to the title runs out of time, the next run start takes it for a running game.
    bool blank = false;
    const cv::Mat black(900, 1600, CV_8UC3, cv::Scalar::all(0));
    const auto model_picture = fake.frame_source;
    fake.frame_source = [&](const platform::Region& r) { return blank ? black : model_picture(r); };
    script = [&](int pass) -> RunResult {
        if (pass == 5) {
            blank = false;
            shared.character.set("안토니오");
            game.go_to(sim::Screen::GameOver);  // the run ended on the final game-over screen
            return {agent::RunEnd::Menu, 7, 1};
        }
        if (pass == 10) {
            shared.stop_event.set();
            return {agent::RunEnd::Stopped, 0, 0};
        }
        if (pass == 1 || pass == 2 || pass == 7) throw std::runtime_error("boom " + std::to_string(pass));
        blank = true;
        return {agent::RunEnd::NoReviveOrMenu, 1, 0};
    };
    run_worker();

    EXPECT_EQ(plays, 10);
    EXPECT_EQ(logs_opened, 10);
    EXPECT_EQ(starting_with("[Error"), (Lines{"[Error 1/5] runtime_error: boom 1", "[Error 2/5] runtime_error: boom 2",
                                               "[Error 2/5] runtime_error: boom 7"}));
    EXPECT_EQ(starting_with("[Retry"), (Lines{"[Retry 3/5] Failed to return to title - retrying",
                                               "[Retry 4/5] Failed to return to title - retrying",
                                               "[Retry 1/5] Failed to return to title - retrying",
                                               "[Retry 3/5] Failed to return to title - retrying",
                                               "[Retry 4/5] Failed to return to title - retrying"}));
    EXPECT_TRUE(starting_with("[Abort] Too many").empty());
    EXPECT_EQ(count_of("Run 5 ended: 7 level-ups, 1 death(s)/revive(s)"), 1);
    EXPECT_EQ(count_of("\n=== Run 5 start - Character=Poe / Map=Grand Library ==="), 1);
    EXPECT_EQ(count_of("\n=== Run 6 start - Character=Antonio / Map=Grand Library ==="), 1);
    EXPECT_EQ(count_of("  [Abort] Could not return to title from the results screen."), 5);
    // Back at the title after pass 5, pass 6 worked the menus with the new character.
    EXPECT_NE(std::find(game.taken.begin(), game.taken.end(), "char:pick 안토니오"), game.taken.end());
    EXPECT_EQ(lines.back(), "Run 10 ended: 0 level-ups, 0 death(s)/revive(s)");
}

TEST_F(Worker, ErrorsAreReportedByTypeAndMessageUntilTheFifth) {
    open_game();
    shared.character.set("모름");  // a name the menus do not know
    run_worker();
    Lines expected;
    for (int i = 1; i <= 5; ++i) {
        expected.push_back("\n=== Run " + std::to_string(i) + " start - Character=모름 / Map=Grand Library ===");
        expected.push_back("[Error " + std::to_string(i) + "/5] invalid_argument: 모르는 캐릭터: 모름");
    }
    expected.push_back("[Abort] Too many errors - stopping.");
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(fake.events.empty());  // the lookup comes before any input
}

// A damaged template in the data folder: named once before the menus, nothing sent, no run.
TEST_F(Worker, DamagedDataFileIsNamedOnceBeforeAnyInput) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brakken_damaged_" + std::to_string(test_support::process_id()));
    fs::remove_all(dir);
    fs::copy(core::data_dir(), dir, fs::copy_options::recursive);
    std::ofstream(dir / "templates" / "map" / core::utf8_path("깨짐.png")) << "not a picture";
    core::set_data_dir_override(dir);
    const auto h = open_game();
    menu_test::MenuGameModel game(fake, h, sim::Screen::Title);
    run_worker();
    core::set_data_dir_override({});
    fs::remove_all(dir);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("[Error] TemplateError: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("깨짐.png"), std::string::npos) << lines[0];
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(plays, 0);
}

TEST_F(Worker, StopDuringTheMenusEndsWithoutARetryLine) {
    const auto h = open_game();
    menu_test::MenuGameModel game(fake, h, sim::Screen::Title);
    clock.on_sleep = [&](double) { shared.stop_event.set(); };  // during the title click's wait
    run_worker();
    EXPECT_EQ(lines, (Lines{"\n=== Run 1 start - Character=Poe / Map=Grand Library ===", "  [Menu] Title - Start",
                            "  [Stop] Stopping at user's request"}));
    EXPECT_EQ(plays, 0);
}

// The real agent: stopped during its run, it ends "stopped", the run-ended line is still said,
// no way back to the title is tried, and no key stays down.
TEST_F(Worker, StopDuringARunSkipsTheReturnToTheTitle) {
    const auto h = open_game();
    menu_test::MenuGameModel game(fake, h, sim::Screen::Running);
    steps.play = launcher::play_agent_run;
    std::vector<launcher::RunStatus> statuses;
    shared.on_status = [&](const launcher::RunStatus& s) { statuses.push_back(s); };
    double agent_start = -1;
    clock.on_sleep = [&](double now) {
        drain();
        if (agent_start < 0 && count_of("Starting auto-play. Detailed logs are written to the logs/ folder.") == 1)
            agent_start = now;
        if (agent_start >= 0 && now - agent_start > 1.0) shared.stop_event.set();
    };
    run_worker();
    ASSERT_GE(agent_start, 0);
    EXPECT_EQ(lines.back(), "Run 1 ended: 0 level-ups, 0 death(s)/revive(s)");
    EXPECT_EQ(count_of("  [Menu] Game start confirmed"), 1);
    EXPECT_TRUE(starting_with("  [Menu] Results").empty());
    EXPECT_TRUE(game.taken.empty());
    EXPECT_TRUE(fake.keys_down.empty());
    EXPECT_EQ(logs_opened, 1);
    EXPECT_NE(console.out().find("  [중지] 사용자 요청으로 중단합니다"), std::string::npos);

    // The run line: the menus first, then the agent's progress after its ticks, its clock running.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses.front().run_no, 1);
    EXPECT_FALSE(statuses.front().progress);
    double last_time = -1;
    for (std::size_t i = 1; i < statuses.size(); ++i) {
        const auto& p = statuses[i].progress;
        ASSERT_TRUE(p);
        EXPECT_EQ(statuses[i].run_no, 1);
        EXPECT_GE(p->run_time, last_time);
        last_time = p->run_time;
        EXPECT_EQ(p->level, 1);
        EXPECT_FALSE(p->last_pick);
        EXPECT_GE(p->hp, 0.0);
        EXPECT_LE(p->hp, 1.0);
    }
    EXPECT_GT(last_time, 1.0);
}

// The real agent run fails in the middle of steering: the error reaches the worker with its
// type and message, and every key the run held is up again.
TEST_F(Worker, AnErrorInsideTheAgentRunLeavesNoKeyHeld) {
    open_game();
    sim::State crowded = sim::sample_state(sim::Screen::Running, 5);
    const cv::Mat picture = sim::render(crowded);
    int grabs = 0;
    int keys_pressed = 0;
    fake.frame_source = [&](const platform::Region&) -> cv::Mat {
        if (++grabs > 12) throw platform::PlatformError("the game window went away");
        return picture;
    };
    fake.on_input = [&](const platform::fake::InputEvent& e) {
        if (e.kind == "key_down") ++keys_pressed;
    };
    // The run start's two looks see the running game; the agent's tenth capture fails, and so
    // does every later one.
    steps.play = launcher::play_agent_run;
    run_worker();
    EXPECT_EQ(count_of("[Error 1/5] PlatformError: the game window went away"), 1);
    EXPECT_EQ(lines.back(), "[Abort] Too many errors - stopping.");
    EXPECT_GT(keys_pressed, 0) << "the crowd should have made the agent steer";
    EXPECT_TRUE(fake.keys_down.empty());
}

// After the run a stop ends the worker before the way back, whether the agent saw it ("stopped")
// or it came as the run ended some other way.
TEST_F(Worker, AStopAfterTheRunEndsTheWorkerBeforeTheWayBack) {
    const auto h = open_game();
    for (const bool agent_saw_it : {true, false}) {
        SCOPED_TRACE(agent_saw_it ? "ended stopped" : "stop requested at the end");
        lines.clear();
        shared.stop_event.clear();
        fake.grabbers_opened = 0;
        menu_test::MenuGameModel game(fake, h, sim::Screen::Running);
        script = [&](int) -> RunResult {
            if (agent_saw_it) return {agent::RunEnd::Stopped, 0, 0};
            shared.stop_event.set();
            return {agent::RunEnd::Menu, 0, 0};
        };
        run_worker();
        EXPECT_EQ(lines.back(), "Run 1 ended: 0 level-ups, 0 death(s)/revive(s)");
        EXPECT_EQ(fake.grabbers_opened, 1);  // the run start's: no way back was tried
        EXPECT_TRUE(game.taken.empty());
    }
}

// A way back cut short by a stop is no failure: no retry line, and the worker ends.
TEST_F(Worker, AReturnStoppedOnItsWayEndsWithoutARetryLine) {
    const auto h = open_game();
    menu_test::MenuGameModel game(fake, h, sim::Screen::Running);
    script = [&](int) -> RunResult {
        game.go_to(sim::Screen::GameOver);
        return {agent::RunEnd::Menu, 3, 1};
    };
    clock.on_sleep = [&](double) {
        drain();
        if (count_of("Run 1 ended: 3 level-ups, 1 death(s)/revive(s)") == 1) shared.stop_event.set();
    };
    run_worker();
    EXPECT_EQ(lines.back(), "  [Menu] GAME OVER screen - pressing Space to exit");
    EXPECT_TRUE(starting_with("[Retry").empty());
    EXPECT_EQ(plays, 1);
}

// Returns that never reach the title count as failures up to the fifth, which ends the worker.
TEST_F(Worker, FiveFailedReturnsEndWithTheAbortLine) {
    open_game();
    fake.frame_source = [](const platform::Region&) { return cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(0)); };
    script = [&](int pass) -> RunResult {
        if (pass > 5) shared.stop_event.set();  // a worker that went on past the fifth ends here
        return {agent::RunEnd::Menu, 0, 0};
    };
    run_worker();
    Lines retries;
    for (int i = 1; i <= 5; ++i) retries.push_back("[Retry " + std::to_string(i) + "/5] Failed to return to title - retrying");
    EXPECT_EQ(starting_with("[Retry"), retries);
    EXPECT_EQ(lines.back(), "[Abort] Too many failures - stopping. Please check the screen.");
    EXPECT_EQ(plays, 5);
}

// An error or an interruption thrown while a click holds the left button, in the menus and in
// the map zoom of the agent's first pause-screen read: the button is up before the error leaves
// the click, no key stays down, and after an error the worker goes on with its next run (an
// interruption ends it, as Ctrl+C in the launcher's console does).
TEST_F(Worker, AnErrorOrInterruptionDuringAHeldClickLeavesNothingDown) {
    const platform::Region region{200, 100, 1600, 900};
    const auto h = open_game(region);
    for (const bool in_menus : {true, false}) {
        for (const bool interrupted : {false, true}) {
            SCOPED_TRACE(std::string(in_menus ? "menu click" : "map zoom") + (interrupted ? ", interrupted" : ", error"));
            lines.clear();
            shared.stop_event.clear();
            plays = 0;
            bool thrown = false;
            const auto throw_while_held = [&] {
                if (thrown || !fake.button_down) return;
                thrown = true;
                if (interrupted) throw core::Interrupted();
                throw std::runtime_error("the game stopped answering");
            };
            std::optional<menu_test::MenuGameModel> menus;
            std::optional<test_support::ScriptedGame> running;
            if (in_menus) {
                menus.emplace(fake, h, sim::Screen::Title);
                clock.on_sleep = [&](double) { throw_while_held(); };
                steps.play = [this](platform::Platform&, const window::GameWindow&, const core::RunSignals&,
                                    const launcher::ProgressFn&) {
                    ++plays;
                    shared.stop_event.set();
                    return RunResult{agent::RunEnd::Stopped, 0, 0};
                };
            } else {
                running.emplace(fake, clock, region);
                running->after_sleep = [&](double) {
                    throw_while_held();
                    // The second run's read zooms and closes the pause screen: enough.
                    if (thrown && std::count(running->taken.begin(), running->taken.end(), "pause:close") > 0)
                        shared.stop_event.set();
                };
                steps.play = [this](platform::Platform& desktop, const window::GameWindow& w,
                                    const core::RunSignals& run_signals, const launcher::ProgressFn& progress) {
                    ++plays;
                    return launcher::play_agent_run(desktop, w, run_signals, progress);
                };
            }
            ButtonWatch watch(fake);
            run_worker();

            ASSERT_TRUE(thrown);
            EXPECT_TRUE(watch.sent_while_down.empty()) << ::testing::PrintToString(watch.sent_while_down);
            EXPECT_FALSE(fake.button_down);
            EXPECT_TRUE(fake.keys_down.empty());
            if (running) {
                EXPECT_TRUE(running->violations.empty()) << ::testing::PrintToString(running->violations);
            }
            if (interrupted) {
                EXPECT_TRUE(starting_with("[Error").empty());
                EXPECT_EQ(count_of("\n=== Run 2 start - Character=Poe / Map=Grand Library ==="), 0);
            } else {
                EXPECT_EQ(starting_with("[Error"), Lines{"[Error 1/5] runtime_error: the game stopped answering"});
                EXPECT_EQ(count_of("\n=== Run 2 start - Character=Poe / Map=Grand Library ==="), 1);
                EXPECT_EQ(plays, in_menus ? 1 : 2);
                EXPECT_TRUE(lines.back().starts_with("Run 2 ended: ")) << lines.back();
            }
            clock.on_sleep = nullptr;
        }
    }
}

}  // namespace
