#pragma once
// The simulated game as a desktop, in the same process: one window titled "Vampire Survivors"
// whose 1600 x 900 client area shows the game model, input forwarded to the model, and game
// time tied to the test clock, so that every sleep of the code under test advances the game by
// the same time. The agent, the menu automation and the launcher's worker run on it unchanged,
// many times faster than real time and the same on every run.
//
//   core::TestClock clock;
//   core::ScopedClock use(clock);
//   sim::SimPlatform desk(clock, {.seed = 4, .stage_seconds = 600});
//   const auto win = *window::find_game_window(desk.windows());
//   menus::start_run(desk, win, "안토니오", "화려한 도서관");
//   desk.game().status().seconds ...
//
// Only sleeps advance the game (TestClock::sleep, through its on_sleep hook, which the platform
// takes over for its lifetime and hands on to a hook set before it); TestClock::advance does not.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include <opencv2/core.hpp>

#include "core/clock.hpp"
#include "platform/platform.hpp"
#include "sim/game.hpp"

namespace brakken::sim {

struct SimDesktop {
    platform::Region client{160, 90, 1600, 900};  // the client area's place on the screen
    std::string title = "Vampire Survivors";
    bool focused = true;                         // the game window has the keyboard at the start
};

class SimPlatform final : public platform::Platform, public platform::WindowSystem, public platform::Input {
public:
    SimPlatform(core::TestClock& clock, GameOptions options = {}, SimDesktop desktop = {});
    ~SimPlatform() override;
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    Game& game() { return game_; }
    const Game& game() const { return game_; }
    platform::WindowHandle window() const { return WINDOW; }
    // Frames rendered so far (a grab of an unchanged game reuses the last one).
    int frames_rendered() const { return frames_rendered_; }
    int grabs() const { return grabs_; }
    // Called after the game has been advanced by a sleep, with the game time.
    std::function<void(double)> after_step;

    // --- Platform ---
    platform::WindowSystem& windows() override { return *this; }
    platform::Input& input() override { return *this; }
    std::unique_ptr<platform::ScreenGrabber> open_grabber() override;
    std::unique_ptr<platform::KeyboardHook> open_keyboard_hook() override;
    bool is_key_down(std::string_view key) override;

    // --- WindowSystem ---
    std::vector<platform::WindowEntry> list_windows() override;
    std::optional<std::uint64_t> owner_pid(platform::WindowHandle window) override;
    std::uint64_t current_pid() override { return OWN_PID; }
    platform::Region client_region(platform::WindowHandle window) override;
    void restore(platform::WindowHandle window) override;
    void set_foreground(platform::WindowHandle window) override;
    platform::WindowHandle foreground() override;
    // The desktop takes the focus away, as another window would (tests of focus handling).
    void drop_focus();

    // --- Input ---
    void key_down(std::string_view key) override;
    void key_up(std::string_view key) override;
    void move_to(int x, int y) override;
    void mouse_down() override;
    void mouse_up() override;
    void wheel(int notches) override;

    // The client area as the grabber sees it now (for tests and benchmarks).
    const cv::Mat& frame();

private:
    friend class SimGrabber;
    static constexpr platform::WindowHandle WINDOW = 0x5157;
    static constexpr std::uint64_t OWN_PID = 4242;
    static constexpr std::uint64_t GAME_PID = 5151;

    core::TestClock& clock_;
    std::function<void(double)> previous_hook_;
    double last_time_;
    Game game_;
    SimDesktop desktop_;
    std::set<std::string> keys_down_;
    cv::Mat frame_;
    std::uint64_t frame_version_ = 0;
    int frames_rendered_ = 0;
    int grabs_ = 0;
};

}  // namespace brakken::sim
