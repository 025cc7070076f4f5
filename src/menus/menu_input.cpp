#include "menus/menu_input.hpp"

#include "core/clock.hpp"
#include "menus/held_click.hpp"

namespace brakken::menus {

bool _has_client_area(const window::CaptureRegion& region) { return region.width > 0 && region.height > 0; }

bool focus(platform::Platform& desktop, const window::GameWindow& win, int tries) {
    auto& ws = desktop.windows();
    if (ws.foreground() == win.handle) return true;
    for (int i = 0; i < tries; ++i) {
        ws.restore(win.handle);
        ws.set_foreground(win.handle);
        core::sleep(FOCUS_WAIT);
        if (ws.foreground() == win.handle) return true;
    }
    return false;
}

void click(platform::Platform& desktop, const window::GameWindow& win, int x, int y, double hold, double settle) {
    focus(desktop, win);
    const window::CaptureRegion region = window::make_region(desktop.windows(), win);
    if (!_has_client_area(region)) return;
    _held_click(desktop.input(), region.left + x, region.top + y, hold, settle);
}

void _wheel(platform::Platform& desktop, const window::GameWindow& win, int notches) {
    const window::CaptureRegion region = window::make_region(desktop.windows(), win);
    if (!_has_client_area(region)) return;
    auto& input = desktop.input();
    input.move_to(region.left + LIST_HOVER.x, region.top + LIST_HOVER.y);
    core::sleep(WHEEL_WAIT);
    input.wheel(notches);
    core::sleep(WHEEL_WAIT);
}

void reset_list_scroll(platform::Platform& desktop, const window::GameWindow& win, int notches) {
    focus(desktop, win);
    for (int i = 0; i < notches; ++i) _wheel(desktop, win, 1);
    core::sleep(LIST_RESET_WAIT);
}

void _press_exit(platform::Platform& desktop, const window::GameWindow& win, const LogFn& log, std::string_view line) {
    focus(desktop, win);
    _emit(log, line);
    desktop.input().press("space");
    core::sleep(EXIT_PRESS_WAIT);
}

void zoom_map_to_max(platform::Platform& desktop, const window::GameWindow& win, int clicks) {
    for (int i = 0; i < clicks; ++i) click(desktop, win, ZOOM_IN_BTN.x, ZOOM_IN_BTN.y, ZOOM_HOLD, ZOOM_SETTLE);
}

}  // namespace brakken::menus
