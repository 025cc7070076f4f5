#pragma once
// Internal to the backend: the process ends soon after the console closes, and from then on
// nothing more may be pressed.

namespace brakken::platform::win32 {

// Lets go of everything held and refuses every later press, click or move (releases still go
// out). For the console handler, on close, log-off and shut-down.
void close_input() noexcept;

}  // namespace brakken::platform::win32
