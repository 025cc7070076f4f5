#pragma once
// Mouse work in the game's menus and pause screen. The game ignores every click while its window
// lacks the focus and loses a click whose button goes down and up at the same instant, so each
// click takes the focus first and holds the button. Points are client pixels; each action asks
// for the client rectangle afresh, so a window moved meanwhile is followed (also onto a monitor
// left of or above the primary one, where screen coordinates are negative).

#include "menus/menu_buttons.hpp"
#include "menus/menu_log.hpp"
#include "menus/menu_tables.hpp"
#include "menus/menu_timing.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menus {

inline constexpr int FOCUS_TRIES = 3;
inline constexpr double FOCUS_WAIT = 0.2;
inline constexpr double CLICK_HOLD = 0.15;
inline constexpr double CLICK_SETTLE = 0.6;
inline constexpr double WHEEL_WAIT = 0.05;
inline constexpr double LIST_RESET_WAIT = 0.2;
inline constexpr double ZOOM_HOLD = 0.05;
inline constexpr double ZOOM_SETTLE = 0.05;

// True when the game window is the foreground window at the end. Nobody here acts on a false:
// the next look at the screen decides.
bool focus(platform::Platform& desktop, const window::GameWindow& win, int tries = FOCUS_TRIES);

// A minimised or closed window has no client area: its corner is no place to aim at, and a click
// there would land in whatever other program lies under it. Clicks and wheel turns are then not
// sent; the caller's next look decides.
bool _has_client_area(const window::CaptureRegion& region);

// One held left click at client point (x, y), then `settle` seconds for the game to react.
void click(platform::Platform& desktop, const window::GameWindow& win, int x, int y, double hold = CLICK_HOLD,
           double settle = CLICK_SETTLE);

// Turns the wheel over LIST_HOVER; positive notches scroll up. Does not take the focus.
void _wheel(platform::Platform& desktop, const window::GameWindow& win, int notches);

// Scrolls the character or stage list back to its top (a little over 2 s).
void reset_list_scroll(platform::Platform& desktop, const window::GameWindow& win,
                       int notches = LIST_SCROLL_RESET_NOTCHES);

// Takes the preselected button of an exit screen (final game over, stage completed) with Space,
// writing `line` once the window has the focus, then gives the game EXIT_PRESS_WAIT to react.
void _press_exit(platform::Platform& desktop, const window::GameWindow& win, const LogFn& log, std::string_view line);

// Zooms the open pause screen's square view in fully; the game keeps the level for the run.
void zoom_map_to_max(platform::Platform& desktop, const window::GameWindow& win, int clicks = ZOOM_MAX_CLICKS);

}  // namespace brakken::menus
