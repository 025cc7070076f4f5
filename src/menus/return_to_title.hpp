#pragma once
// After a run, back to the title screen: Space on the final game-over or stage-completed screen,
// done on the results screen. Success is reported only when the title itself has been seen,
// never on the strength of a press, since a grab can catch a frame of a transition.

#include "core/run_signals.hpp"
#include "menus/menu_log.hpp"
#include "menus/menu_timing.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menus {

enum class ReturnResult {
    AtTitle,   // the title screen was seen
    Stopped,   // a stop was asked for (no line)
    TimedOut,  // `timeout` seconds passed outside pauses (with its abort line)
};

ReturnResult return_to_title(platform::Platform& desktop, const window::GameWindow& win, const LogFn& log = {},
                             double timeout = RETURN_TIMEOUT, const core::RunSignals& run_signals = {});

}  // namespace brakken::menus
