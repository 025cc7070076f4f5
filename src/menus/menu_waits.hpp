#pragma once
// Waiting out the launcher's pause inside a menu loop, without the pause eating the loop's time.

#include <functional>

#include "core/run_signals.hpp"

namespace brakken::menus {

inline constexpr double PAUSE_TICK = 0.2;

// Waits while a pause is asked for, calling `deadline_reset` on every tick so the caller's
// deadline never runs out during a pause. True when a stop was requested meanwhile.
bool _wait_while_paused(const core::RunSignals& run_signals, const std::function<void()>& deadline_reset = {});

}  // namespace brakken::menus
