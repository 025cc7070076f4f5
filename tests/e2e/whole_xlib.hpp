#pragma once
// What a person does to other programs' windows with the window manager's help: move one, close
// one with its close box. Free of Xlib headers.

#include <string>

#include "platform/testkit/test_display.hpp"

namespace brakken::e2e {

// Asks for the top-left corner of the window's frame to go to (x, y); returns once the window
// has moved or after two seconds.
void move_window(const std::string& display, testkit::WindowId w, int x, int y);

// The close box: WM_DELETE_WINDOW sent to the window, as the window manager sends it.
void close_window(const std::string& display, testkit::WindowId w);

}  // namespace brakken::e2e
