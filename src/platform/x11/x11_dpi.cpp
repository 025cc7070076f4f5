// X11 has no DPI virtualisation: window geometry, pointer and captures share one pixel grid.

#include "platform/platform.hpp"

namespace brakken::platform {

void set_dpi_awareness_launcher_form() {}
void set_dpi_awareness_capture_form() {}

}  // namespace brakken::platform
