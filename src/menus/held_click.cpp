#include "menus/held_click.hpp"

#include "core/clock.hpp"

namespace brakken::menu_flow {

void _held_click(platform::Input& input, int x, int y, double hold, double settle) {
    input.move_to(x, y);
    core::sleep(CURSOR_SETTLE);
    input.mouse_down();
    core::sleep(hold);
    input.mouse_up();
    core::sleep(settle);
}

}  // namespace brakken::menu_flow
