// The launcher, the agent and the simulator's window together on a desktop with a window
// manager, worked the way a player works them: F9 and F10 while the game has the focus. What the
// game received and did comes from its events file; held keys from the X server.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "e2e/whole_support.hpp"
#include "e2e/whole_xlib.hpp"
#include "platform/testkit/wait.hpp"

namespace brakken::e2e {
namespace {

// Game seconds per wall-clock second: runs end sooner, the agent still gets several ticks a
// game second.
const std::string SPEED = "3";

class WholeLauncher : public WholeDesk {
protected:
    // Starts the launcher and waits for its window (its hotkeys are registered by then).
    void start_launcher() {
        launcher = start_program(BRAKKEN_LAUNCHER_EXE, {}, "launcher.out");
        const bool up = testkit::wait_until(
            [&] {
                for (const auto& w : plat->windows().list_windows())
                    if (w.title == "Brakken - Vampire Survivors") {
                        launcher_window = w.handle;
                        return true;
                    }
                return false;
            },
            20.0);
        if (!up) throw std::runtime_error("the launcher's window did not come up: " + output("launcher.out"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // F9 with the game in front, as the player presses it.
    void start_with_f9() {
        x->focus(game_window.handle);
        tap("F9");
    }

    // Waits until the newest run log says `text`.
    bool wait_for_log(const std::string& text, double timeout) {
        return testkit::wait_until([&] { return logs_text().find(text) != std::string::npos; }, timeout);
    }

    // Every run log ends with a whole line: nothing was cut off.
    void expect_logs_complete() {
        for (const auto& f : logs()) {
            const std::string t = read_text(f);
            ASSERT_FALSE(t.empty()) << f;
            EXPECT_EQ(t.back(), '\n') << f << "\n" << t;
        }
    }

    std::unique_ptr<testkit::ChildProcess> launcher;
    testkit::WindowId launcher_window = 0;
};

int count_where(const std::vector<json>& events, const std::function<bool(const json&)>& pick) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), pick));
}

TEST_F(WholeLauncher, F9PlaysRunAfterRunAnsweringEveryScreenAndF10Stops) {
    start_game({"--seed", "4", "--speed", SPEED, "--revives", "1", "--stage-seconds", "900"});
    start_launcher();
    start_with_f9();

    // The menus were walked to the launcher's selection (포 on the first stage by default).
    ASSERT_TRUE(wait_for_events("run_start", 1, 90.0)) << output("game.out");
    const auto starts = [&] {
        std::vector<json> s;
        for (const json& e : events())
            if (e["kind"] == "run_start") s.push_back(e);
        return s;
    };
    EXPECT_EQ(starts()[0]["character"], "포");
    EXPECT_EQ(starts()[0]["stage"], "화려한 도서관");

    // A whole run: died, revived, died for good, back to the title, and the next run begun.
    ASSERT_TRUE(wait_for_events("run_end", 1, 420.0)) << logs_text();
    ASSERT_TRUE(wait_for_events("run_start", 2, 120.0)) << logs_text();
    // F10 once the second run's agent plays, so that it is the agent that stops.
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            const auto l = logs();
            return l.size() == 2 && read_text(l[1]).find("게임오버(부활 소진)까지 주행합니다.") != std::string::npos;
        },
        60.0))
        << logs_text();
    tap("F10");
    ASSERT_TRUE(wait_for_log("[중지] 사용자 요청으로 중단합니다", 30.0)) << logs_text();
    // The summary comes after the keys have been let go.
    ASSERT_TRUE(testkit::wait_until([&] { return read_text(logs().back()).find("주행 종료") != std::string::npos; }, 10.0))
        << logs_text();

    const auto all = events();
    std::size_t first_end = 0;
    while (all[first_end]["kind"] != "run_end") ++first_end;
    const std::vector<json> run1(all.begin(), all.begin() + static_cast<long>(first_end) + 1);
    const auto kind = [](const char* k) { return [k](const json& e) { return e["kind"] == k; }; };
    // Every level-up pop-up of the run was answered.
    EXPECT_GE(count_where(run1, kind("levelup")), 1);
    EXPECT_EQ(count_where(run1, kind("pick")), count_where(run1, kind("levelup"))) << logs_text();
    // The inventory was refreshed through the pause screen.
    EXPECT_GE(count_where(run1, [](const json& e) { return e["kind"] == "screen" && e["to"] == "pause"; }), 2);
    // Every chest that came up was opened.
    EXPECT_EQ(count_where(run1, kind("chest")),
              count_where(run1, [](const json& e) { return e["kind"] == "screen" && e["to"] == "treasure"; }));
    EXPECT_GE(count_where(run1, kind("death")), 2) << "the run ended before its revive was used";
    EXPECT_EQ(count_where(run1, kind("revive")), 1);
    EXPECT_EQ(all[first_end]["cause"], "game_over");
    EXPECT_TRUE(std::any_of(all.begin() + static_cast<long>(first_end), all.end(),
                            [](const json& e) { return e["kind"] == "screen" && e["to"] == "title"; }));

    // One log file per run begun, each complete; the first run's summary says why it ended.
    EXPECT_EQ(logs().size(), 2u) << logs_text();
    expect_logs_complete();
    EXPECT_NE(read_text(logs().front()).find("주행 종료 (부활 소진/메인메뉴로 조기 종료)"), std::string::npos)
        << logs_text();
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
    EXPECT_TRUE(launcher->running()) << "F10 stops the runs, not the launcher";
}

TEST_F(WholeLauncher, AFrozenGameEndsTheRunAsNoReviveOrMenu) {
    start_game({"--seed", "6", "--speed", SPEED, "--stage-seconds", "900"});
    start_launcher();
    start_with_f9();
    ASSERT_TRUE(wait_for_events("run_start", 1, 90.0));
    ASSERT_TRUE(wait_for_log("게임오버(부활 소진)까지 주행합니다.", 20.0)) << logs_text();
    std::this_thread::sleep_for(std::chrono::seconds(3));

    // The game is stopped in its running battle. (Stopped on a pop-up, the run ends the same way,
    // but only after 31 answers, each new weapon followed by a pause read that cannot open: that
    // case is played on the fake desktop.) The events file is written as the game steps.
    const auto last_screen = [&] {
        std::string to;
        for (const json& e : events())
            if (e["kind"] == "screen") to = e["to"];
        return to;
    };
    bool stopped_running = false;
    for (int attempt = 0; attempt < 20 && !stopped_running; ++attempt) {
        game->signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stopped_running = last_screen() == "running";
        if (!stopped_running) {
            game->signal(SIGCONT);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    ASSERT_TRUE(stopped_running) << "the game never ran long enough to be stopped in its battle";
    const bool ended = wait_for_log("[종료] 화면이 멈춰 있음", 60.0);
    game->signal(SIGCONT);
    ASSERT_TRUE(ended) << logs_text();
    ASSERT_TRUE(wait_for_log("주행 종료 (부활 소진/메인메뉴로 조기 종료)", 10.0)) << logs_text();
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
    tap("F10");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    expect_logs_complete();
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
}

TEST_F(WholeLauncher, MenuClicksFollowTheWindowMovedDuringARun) {
    // A short stage: the moved run ends soon and the next one must be started in the new place.
    start_game({"--seed", "8", "--speed", SPEED, "--stage-seconds", "30"});
    start_launcher();
    start_with_f9();
    ASSERT_TRUE(wait_for_events("run_start", 1, 90.0));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const platform::Region before = game_region();
    move_window(server->display(), game_window.handle, 140, 120);
    const platform::Region after = game_region();
    ASSERT_NE(before.left, after.left);
    const std::size_t moved_at = events().size();

    ASSERT_TRUE(wait_for_events("run_start", 2, 180.0)) << logs_text();
    tap("F10");
    // The menu clicks after the move reached the game's buttons.
    const auto all = events();
    int taken = 0;
    for (std::size_t i = moved_at; i < all.size(); ++i) {
        const json& e = all[i];
        if (e["kind"] == "input" && e["input"].get<std::string>().rfind("click", 0) == 0 && e["taken"] == "yes")
            ++taken;
    }
    EXPECT_GE(taken, 2);
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
}

TEST_F(WholeLauncher, ClosingTheLauncherDuringARunLeavesNoKeyHeld) {
    start_game({"--seed", "9", "--speed", SPEED, "--stage-seconds", "900"});
    start_launcher();
    start_with_f9();
    ASSERT_TRUE(wait_for_events("run_start", 1, 90.0));
    ASSERT_TRUE(wait_for_log("게임오버(부활 소진)까지 주행합니다.", 20.0)) << logs_text();
    // Closed while the character walks: an arrow key is down.
    ASSERT_TRUE(testkit::wait_until([&] { return arrow_down_in_game(events()); }, 30.0)) << logs_text();

    close_window(server->display(), launcher_window);
    ASSERT_TRUE(launcher->wait_exit(10.0).has_value()) << "the launcher did not end on its close box";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(held_arrows(), std::vector<std::string>{});
    expect_logs_complete();
}

}  // namespace
}  // namespace brakken::e2e
