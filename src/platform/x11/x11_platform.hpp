#pragma once
// The X11 backend on a chosen display, for tests and tools that run their own X server.
// open_native_platform() is this on $DISPLAY.

#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace brakken::platform {

// Throws PlatformError when the display cannot be opened.
std::unique_ptr<Platform> open_x11_platform(const std::string& display_name);

}  // namespace brakken::platform
