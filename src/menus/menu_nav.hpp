#pragma once
// The console entry's restart after a run whose last revive is spent: a fixed sequence of inputs
// that only confirms, because the game comes back with the last character, stage and arcana
// card already selected. One colour test in the middle, one plausibility test at the end.
//
// It presses the start table's restart row, a few pixels from the choosing start's buttons.

#include "core/frame.hpp"
#include "menus/menu_buttons.hpp"
#include "menus/menu_log.hpp"
#include "platform/platform.hpp"
#include "window/grab_frame.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menus {

inline constexpr double RESTART_CLICK_HOLD = 0.15;
inline constexpr double RESTART_CLICK_SETTLE = 0.5;

inline constexpr double RESTART_TITLE_SPACE_WAIT = 1.0;
inline constexpr double RESTART_CHAR_CONFIRM_SETTLE = 1.0;
inline constexpr double RESTART_STAGE_START_SETTLE = 1.0;
inline constexpr double RESTART_ENTER_RETRY_WAIT = 1.2;
inline constexpr double RESTART_ARCANA_IV_SETTLE = 0.3;
inline constexpr double RESTART_ARCANA_ACQUIRE_SETTLE = 1.2;

// The acquire button's green: strictly more than this, and this much above red and blue.
inline constexpr int RESTART_ARCANA_GREEN_MIN = 100;
inline constexpr int RESTART_ARCANA_GREEN_MARGIN = 20;

// One held left click at client point (x, y) of `region`. Unlike the choosing start's click it neither
// takes the focus nor asks for the region again.
void click(platform::Platform& desktop, const window::CaptureRegion& region, int x, int y, double hold = RESTART_CLICK_HOLD,
           double settle = RESTART_CLICK_SETTLE);

using window::grab_bgr;

// Whether the starting arcana screen's acquire button shows its green.
bool _looks_like_arcana(const BgrFrame& frame_bgr);

enum class RestartResult {
    InGame,       // the game shows neither a level-up nor a treasure pop-up nor the revive offer
    StillInMenu,  // one of them shows: the game may still be in a menu
};

// Title (Space), character (confirm), stage (start, Enter if that only highlighted it), arcana
// (card IV, acquire), then the look that tells the two results apart.
RestartResult start_new_run(platform::Platform& desktop, platform::ScreenGrabber& grabber, const window::CaptureRegion& region,
                   const LogFn& log = {});

}  // namespace brakken::menus
