#pragma once
// The two forms of the process-wide DPI set-up, over the three entry points that may or may not
// exist on the running Windows (looked up at run time: a missing one is skipped, not an error).

#include <functional>

namespace brakken::platform::win32 {

struct DpiEntryPoints {
    // Each is empty when the system lacks the entry point. Their answers are never examined: a
    // refusal because the awareness is already set leaves the first setting in force, as wanted.
    std::function<void()> set_context_per_monitor_v2;  // user32 SetProcessDpiAwarenessContext(-4)
    std::function<void()> set_awareness_per_monitor;   // shcore SetProcessDpiAwareness(2)
    std::function<void()> set_system_aware;            // user32 SetProcessDPIAware()
};

// Per-monitor v2, else per-monitor, else system aware. Throws PlatformError when not even the
// last can be made, so that start-up ends.
void apply_launcher_form(const DpiEntryPoints& entry_points);
// Per-monitor, else system aware, else nothing.
void apply_capture_form(const DpiEntryPoints& entry_points);

// The entry points of the running system.
DpiEntryPoints system_dpi_entry_points();

}  // namespace brakken::platform::win32
