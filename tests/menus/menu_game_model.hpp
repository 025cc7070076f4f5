#pragma once
// A stand-in for the game's menus on the fake desktop, for tests of everything that drives them
// (run start, return to title, the console restart, the launcher, the agent). It shows the
// simulator's picture of its current screen on every grab and answers input the way the game
// does: a held click on a button, Space or Enter where the screen takes them, the wheel over a
// list. Like the game it ignores every input while its window lacks the focus, and a click whose
// button went down and up at the same instant.
//
//   MenuGameModel game(fake, win.handle, sim::Screen::Title);
//   game.stage_needs_second_press = true;   // the stage's start button first only lights up
//   ... drive the menus ...
//   EXPECT_EQ(game.state.screen, sim::Screen::Running);
//   EXPECT_EQ(game.taken, (std::vector<std::string>{"title:start", ...}));

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"

namespace brakken::menu_test {

class MenuGameModel {
public:
    MenuGameModel(platform::fake::FakePlatform& fake, platform::WindowHandle window,
                  sim::Screen start = sim::Screen::Title);
    ~MenuGameModel();
    MenuGameModel(const MenuGameModel&) = delete;
    MenuGameModel& operator=(const MenuGameModel&) = delete;

    // What is on screen; tests may change it (and the selections) directly. The last picture is
    // kept while the screen and its selections stay the same; after changing anything else on a
    // screen already shown, call redraw().
    sim::State state;
    void redraw() { cache_key_.clear(); }

    // --- how the game behaves ---------------------------------------------------------------
    double min_hold = 0.03;  // a shorter press of the button is lost
    // The first click on the stage screen's start button only lights it up; a second click or
    // Enter starts.
    bool stage_needs_second_press = false;
    // What the game shows once the starting arcana is taken.
    sim::Screen after_acquire = sim::Screen::Running;
    // Seconds of a black frame after each change of screen; input meanwhile is lost.
    double transition = 0.0;
    // Nothing is taken any more: the picture stays as it is.
    bool frozen = false;
    // Where the lists stand when their screen opens (pixels away from the top).
    int char_list_entry_scroll = 310;
    int stage_list_entry_scroll = 150;
    static constexpr int WHEEL_STEP = 80;  // pixels per notch
    static constexpr int CHAR_LIST_MAX_SCROLL = 400;
    static constexpr int STAGE_LIST_MAX_SCROLL = 300;

    // The game's memory: character, stage and arcana card of the last run started (indices of
    // sim::CHARACTER_NAMES, sim::STAGE_NAMES, the 22 cards). They come preselected.
    int last_character = 7;
    int last_stage = 0;
    int last_card = 3;

    // --- what happened ----------------------------------------------------------------------
    // Inputs the game took, in order: "title:start", "char:pick 안토니오", "char:confirm",
    // "char:start", "stage:pick 유제품 공장", "stage:highlight", "stage:start", "arcana:card IV",
    // "arcana:acquire", "gameover:exit", "results:done", "cleared:exit", "revive:take",
    // "list:scroll 230" (the list's position after a wheel turn).
    std::vector<std::string> taken;
    // Inputs it did not take, with the reason: "click without focus at (x, y)", "click without
    // hold at (x, y)", "key without focus: space", "wheel without focus", ...
    std::vector<std::string> ignored;
    int frames_served = 0;

    // Switches the screen as the game does (a selection screen opens on the remembered choice
    // with its list where the entry scroll says).
    void go_to(sim::Screen screen);

private:
    cv::Mat frame();
    void on_input(const platform::fake::InputEvent& e);
    void on_click(cv::Point client);
    void on_key(const std::string& key);
    void on_wheel(cv::Point client, int notches);
    bool focused() const;
    cv::Point to_client(int x, int y) const;

    platform::fake::FakePlatform& fake_;
    platform::WindowHandle window_;
    double changed_at_ = -1e9;
    bool stage_lit_ = false;
    std::optional<platform::fake::InputEvent> down_;
    bool down_focused_ = false;
    cv::Mat cache_;
    std::string cache_key_;
};

// One line per input: time since `t0`, the input, and for cursor moves, clicks and wheel turns
// the client point (screen point minus the region's corner), e.g.
// "  +1.620 s  mouse_down  client (548, 255)".
// `notes` (time, text), such as the routine's log lines, are put in among the inputs by time.
std::string timed_trace(const platform::fake::FakePlatform& fake, const platform::Region& region, double t0,
                        const std::vector<std::pair<double, std::string>>& notes = {});

}  // namespace brakken::menu_test
