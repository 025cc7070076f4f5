#pragma once
// Every button the menu sequences press, named once, with its point from the coordinate table.
// The choosing run start and the console's restart press the same buttons of a run start, but
// their points were measured apart, a few pixels from each other: each sequence keeps its own
// row of the start table.

#include "recognition/regions.hpp"

namespace brakken::menus {

using recognition::Point;

// The buttons between the title and a running game.
struct StartButtons {
    Point confirm;         // the character screen's confirm, then the stage screen's start
    Point arcana_acquire;  // the starting arcana screen's acquire button
};

inline constexpr StartButtons CHOOSING_START_BUTTONS{recognition::CONFIRM_BTN, recognition::START_ARCANA_ACQUIRE};
inline constexpr StartButtons RESTART_BUTTONS{recognition::RESTART_CONFIRM_BTN, recognition::RESTART_ARCANA_ACQUIRE};

inline constexpr Point TITLE_START = recognition::TITLE_START;
inline constexpr Point RESTART_ARCANA_IV = recognition::RESTART_ARCANA_IV;  // only the restart chooses a card
inline constexpr Point RESULT_DONE = recognition::RESULT_DONE;
inline constexpr Point ZOOM_IN_BTN = recognition::ZOOM_IN_BTN;  // under the pause screen's square view
inline constexpr Point LIST_HOVER = recognition::LIST_HOVER;    // where the cursor rests while the wheel turns

}  // namespace brakken::menus
