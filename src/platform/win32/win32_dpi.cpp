#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/platform.hpp"
#include "platform/win32/win32_dpi.hpp"

namespace brakken::platform::win32 {

namespace {

// A FARPROC cast straight to another function type draws -Wcast-function-type; going through
// the generic function pointer type is the documented way around it.
template <typename Function>
Function entry_point(HMODULE module, const char* name) {
    if (!module) return nullptr;
    const FARPROC proc = GetProcAddress(module, name);
    if (!proc) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

using SetContextFn = BOOL(WINAPI*)(HANDLE);
using SetAwarenessFn = LONG(WINAPI*)(int);
using SetAwareFn = BOOL(WINAPI*)();

constexpr int PROCESS_PER_MONITOR_DPI_AWARE_VALUE = 2;

}  // namespace

void apply_launcher_form(const DpiEntryPoints& entry_points) {
    if (entry_points.set_context_per_monitor_v2) {
        entry_points.set_context_per_monitor_v2();
        return;
    }
    if (entry_points.set_awareness_per_monitor) {
        entry_points.set_awareness_per_monitor();
        return;
    }
    if (!entry_points.set_system_aware)
        throw PlatformError("DPI awareness cannot be set: user32 has no SetProcessDPIAware");
    entry_points.set_system_aware();
}

void apply_capture_form(const DpiEntryPoints& entry_points) {
    if (entry_points.set_awareness_per_monitor) {
        entry_points.set_awareness_per_monitor();
        return;
    }
    if (entry_points.set_system_aware) entry_points.set_system_aware();
}

DpiEntryPoints system_dpi_entry_points() {
    DpiEntryPoints out;
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (auto set_context = entry_point<SetContextFn>(user32, "SetProcessDpiAwarenessContext")) {
        // -4 is DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; older SDK headers lack the name.
        out.set_context_per_monitor_v2 = [set_context] { set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))); };
    }
    // shcore exists from Windows 8.1 on; only the system folder is searched, never the program's.
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        if (auto set_awareness = entry_point<SetAwarenessFn>(shcore, "SetProcessDpiAwareness")) {
            // The library stays loaded: the entry point must outlive this function.
            out.set_awareness_per_monitor = [set_awareness] { set_awareness(PROCESS_PER_MONITOR_DPI_AWARE_VALUE); };
        } else {
            FreeLibrary(shcore);
        }
    }
    if (auto set_aware = entry_point<SetAwareFn>(user32, "SetProcessDPIAware"))
        out.set_system_aware = [set_aware] { set_aware(); };
    return out;
}

}  // namespace brakken::platform::win32

namespace brakken::platform {

void set_dpi_awareness_launcher_form() { win32::apply_launcher_form(win32::system_dpi_entry_points()); }
void set_dpi_awareness_capture_form() { win32::apply_capture_form(win32::system_dpi_entry_points()); }

}  // namespace brakken::platform
