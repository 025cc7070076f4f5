// The restart's own click.

#include "menus/held_click.hpp"
#include "menus/menu_nav.hpp"

namespace brakken::menu_nav {

void click(platform::Platform& pdi, const vs_agent::CaptureRegion& region, int x, int y, double hold, double settle) {
    menu_flow::_held_click(pdi.input(), region.left + x, region.top + y, hold, settle);
}

}  // namespace brakken::menu_nav
