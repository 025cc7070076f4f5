#pragma once
// Asks a window to close the way a window manager's close box does (WM_DELETE_WINDOW).

#include <string>

#include "platform/testkit/test_display.hpp"

namespace brakken::e2e {

void request_close(const std::string& display, testkit::WindowId window);

}  // namespace brakken::e2e
