#include "menus/held_click.hpp"

#include "core/clock.hpp"
#include "platform/press_guard.hpp"

namespace brakken::menus {

void _held_click(platform::Input& input, int x, int y, double hold, double settle) {
    input.move_to(x, y);
    core::sleep(CURSOR_SETTLE);
    // An error or an interruption during the hold must not leave the button down: the launcher
    // goes on with its next run after an error, on the player's desktop.
    platform::PressGuard button(input);
    button.mouse_down();
    core::sleep(hold);
    button.mouse_up();
    core::sleep(settle);
}

}  // namespace brakken::menus
