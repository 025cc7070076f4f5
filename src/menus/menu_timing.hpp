#pragma once
// How long the menu loops let the game react. A look too early catches a transition frame, which
// costs only another pass; these waits keep such passes rare.

namespace brakken::menus {

inline constexpr double ACTION_WAIT = 0.3;         // after every action of a menu loop
inline constexpr double IN_GAME_LOOK_WAIT = 0.5;   // between two looks that saw no menu
inline constexpr int IN_GAME_STREAK = 2;           // looks without a menu that mean "running"
inline constexpr double EXIT_PRESS_WAIT = 0.5;     // after Space on an exit screen
inline constexpr double RESULT_DONE_SETTLE = 1.0;
inline constexpr double TITLE_START_SETTLE = 1.2;
inline constexpr double PICK_SETTLE = 0.5;         // after a character or stage click
inline constexpr double CHAR_CONFIRM_SETTLE = 0.9;
inline constexpr double STAGE_CONFIRM_SETTLE = 1.2;
inline constexpr double ACQUIRE_SETTLE = 1.5;

inline constexpr double START_TIMEOUT = 120;
inline constexpr double RETURN_TIMEOUT = 20;

}  // namespace brakken::menus
