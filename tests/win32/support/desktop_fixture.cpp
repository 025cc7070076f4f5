#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "support/desktop_fixture.hpp"

#include "platform/win32/win32_entry.hpp"

namespace brakken::win32_test {

void DesktopTest::SetUp() {
    desktop = platform::open_native_platform();
    game.emplace(std::vector<std::wstring>{L"--at", L"40", L"30"});
    ASSERT_TRUE(focus(game->window()));
    region = desktop->windows().client_region(game->window());
}

void DesktopTest::TearDown() {
    // Whatever a failed test left held must not leak into the next one.
    platform::win32::release_held_input();
    game.reset();
}

bool DesktopTest::focus(platform::WindowHandle window) {
    auto& ws = desktop->windows();
    for (int attempt = 0; attempt < 50; ++attempt) {
        ws.restore(window);
        ws.set_foreground(window);
        if (ws.foreground() == window) return true;
        Sleep(100);
    }
    return false;
}

}  // namespace brakken::win32_test
