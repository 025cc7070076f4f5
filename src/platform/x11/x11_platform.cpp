// Placeholder until the X11 backend lands.
#include "platform/platform.hpp"

namespace brakken::platform {

std::unique_ptr<Platform> open_native_platform() { throw PlatformError("X11 backend not built yet"); }

}  // namespace brakken::platform
