#pragma once
// The console agent: one session of a given number of seconds, run after run.

#include <functional>
#include <string>
#include <vector>

#include "menus/menu_nav.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::agent {

inline constexpr int DEFAULT_SESSION_SECONDS = 60;
inline constexpr const char* USAGE =
    "usage: brakken-agent [SECONDS]\n"
    "  plays the game in its 1600 x 900 window for SECONDS (a whole number, default 60), run after run;\n"
    "  Ctrl+C stops it and releases every key. Each run logs to logs/run_YYYYmmdd_HHMMSS.log.";
// When this much of the session or less remains, no new run begins.
inline constexpr double LAST_RUN_MIN_SECONDS = 5;
// The restart's two Spaces pass the final game-over screen and the results screen.
inline constexpr double RESTART_FIRST_SPACE_WAIT = 1.2;
inline constexpr double RESTART_SECOND_SPACE_WAIT = 1.5;

// Parses the one optional argument, the session length in whole seconds. Absent with an error
// text when it is not a whole number or there are more arguments.
struct SessionArg {
    int seconds = DEFAULT_SESSION_SECONDS;
    std::string error;  // empty when fine
};
SessionArg parse_session_arg(const std::vector<std::string>& args);

// After a run whose picture stood still with no revive left: two Spaces lead the final game-over
// and results screens to the title, then the fixed start sequence confirms the remembered
// character, stage and arcana. Counts the restart in `restarts` whether it works or not; a game
// still in a menu (after the failure line) ends the session.
menus::RestartResult restart(platform::Platform& platform, const window::CaptureRegion& region, int& restarts);

// The console entry after the process set-up; returns the exit status. The desktop is opened
// only once the argument has been accepted.
using PlatformOpener = std::function<platform::Platform&()>;
int main(const PlatformOpener& open_platform, const std::vector<std::string>& args);

}  // namespace brakken::agent
