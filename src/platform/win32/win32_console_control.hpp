#pragma once
// Internal to the backend (and its tests): what the console handler does with each event.

namespace brakken::platform::win32 {

// Less than the five seconds Windows gives a handler before it ends the process on close.
inline constexpr unsigned long CLOSE_GRACE_MS = 3000;

// Ctrl+C, Ctrl+Break: raises the core interruption. Close, log-off, shut-down: raises it too,
// lets go of every held key and button, refuses later presses and waits `grace_ms`.
// Returns whether the event was handled.
bool handle_console_control(unsigned long event, unsigned long grace_ms = CLOSE_GRACE_MS);

}  // namespace brakken::platform::win32
