#pragma once
// From wherever the game is (the title, or a game-over or results screen left over from the last
// run) to a running game with the chosen character and stage. Each pass looks at the screen and
// does the one thing that belongs to it, so a click the game did not take is simply made again.

#include <string_view>

#include "core/run_signals.hpp"
#include "menus/menu_log.hpp"
#include "menus/menu_timing.hpp"
#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menus {

enum class StartResult {
    Started,          // no menu seen on two looks in a row: the game is running
    WrongWindowSize,  // the client area is not 1600 x 900; nothing was sent
    Stopped,          // a stop was asked for
    TimedOut,         // `timeout` seconds passed outside pauses
};

// Every end but Started comes after its own log line. A name outside the tables throws
// std::invalid_argument before any input.
StartResult start_run(platform::Platform& desktop, const window::GameWindow& win, std::string_view character,
                      std::string_view stage, const LogFn& log = {}, double timeout = START_TIMEOUT,
                      const core::RunSignals& run_signals = {});

}  // namespace brakken::menus
