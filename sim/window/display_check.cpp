#include "sim/window/display_check.hpp"

#include <cstdlib>
#include <string_view>

#if defined(__linux__)
#include <X11/Xlib.h>
#endif

namespace brakken::sim {

std::optional<std::string> display_problem() {
#if defined(__linux__)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string_view(platform) != "xcb") return std::nullopt;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return "no X display to show the window on (DISPLAY is not set)";
    Display* display = XOpenDisplay(name);
    if (!display) return "cannot open the X display '" + std::string(name) + "'";
    XCloseDisplay(display);
#endif
    return std::nullopt;
}

}  // namespace brakken::sim
