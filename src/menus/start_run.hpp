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

namespace brakken::menu_flow {

// True once the game is running (no menu seen on two looks in a row). False, after its own log
// line, on a client area that is not 1600 x 900, on a stop, or when `timeout` seconds pass
// outside pauses. A name outside the tables throws std::invalid_argument before any input.
bool start_run(platform::Platform& pdi, const vs_agent::GameWindow& win, std::string_view character,
               std::string_view stage, const LogFn& log = {}, double timeout = START_TIMEOUT,
               const core::RunSignals& run_signals = {});

}  // namespace brakken::menu_flow
