#pragma once
// Xlib level of the test windows, shared by TestDisplay and the test window program. Only
// plain-Xlib sources include this.

#include <X11/Xlib.h>

#include "platform/testkit/test_display.hpp"

namespace brakken::testkit {

// Creates (and, when asked, maps) the window of `request`; does not wait for the map. `events` is
// the event mask the window starts with.
::Window create_window(Display* d, const WindowRequest& request, long events);

}  // namespace brakken::testkit
