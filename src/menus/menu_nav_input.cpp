// The restart's own click.

#include "menus/held_click.hpp"
#include "menus/menu_nav.hpp"

namespace brakken::menus {

void click(platform::Platform& desktop, const window::CaptureRegion& region, int x, int y, double hold, double settle) {
    _held_click(desktop.input(), region.left + x, region.top + y, hold, settle);
}

}  // namespace brakken::menus
