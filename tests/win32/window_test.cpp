#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "support/desktop_fixture.hpp"
#include "support/test_pattern.hpp"
#include "window/vs_agent.hpp"

namespace brakken::win32_test {
namespace {

HWND to_hwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }

// A window of this process, made visible without taking the focus.
struct OwnWindow {
    HWND hwnd;
    OwnWindow(const wchar_t* title, int x, int y, int width, int height, bool visible) {
        hwnd = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPED | WS_CAPTION, x, y, width, height, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (visible) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    ~OwnWindow() { DestroyWindow(hwnd); }
    platform::WindowHandle handle() const { return reinterpret_cast<platform::WindowHandle>(hwnd); }
};

using WindowSearch = DesktopTest;

TEST_F(WindowSearch, TheGameIsFoundPastTheOwnProcessesWindowsAndANarrowOne) {
    // Listed before the game: a narrow game-titled window (topmost, another process) and a window
    // of this process with the launcher's title.
    TestWindowProcess narrow_owner({L"--no-game", L"--narrow", L"1750", L"30"});
    OwnWindow launcher(L"Brakken - Vampire Survivors", 300, 950, 600, 120, true);
    OwnWindow hidden(L"Vampire Survivors hidden", 0, 0, 800, 600, false);
    ASSERT_TRUE(focus(game->window()));
    SetWindowPos(launcher.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    auto& ws = desktop->windows();
    const auto listed = ws.list_windows();
    const auto entry_of = [&](platform::WindowHandle h) {
        return std::find_if(listed.begin(), listed.end(), [&](const auto& w) { return w.handle == h; });
    };
    const auto narrow = entry_of(narrow_owner.narrow_window());
    const auto own = entry_of(launcher.handle());
    const auto found_game = entry_of(game->window());
    ASSERT_NE(narrow, listed.end());
    ASSERT_NE(own, listed.end());
    ASSERT_NE(found_game, listed.end());
    EXPECT_EQ(entry_of(hidden.handle()), listed.end());
    EXPECT_LT(narrow, found_game);
    EXPECT_LT(own, found_game);

    EXPECT_EQ(narrow->title, "Vampire Survivors");
    EXPECT_EQ(narrow->width, 100);
    EXPECT_EQ(own->title, "Brakken - Vampire Survivors");
    EXPECT_EQ(ws.owner_pid(launcher.handle()), ws.current_pid());
    EXPECT_EQ(ws.owner_pid(game->window()), game->pid());
    EXPECT_EQ(ws.current_pid(), GetCurrentProcessId());
    RECT outer{};
    GetWindowRect(to_hwnd(game->window()), &outer);
    EXPECT_EQ(found_game->width, outer.right - outer.left);
    EXPECT_EQ(found_game->height, outer.bottom - outer.top);

    const auto found = window::find_game_window(ws);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->handle, game->window());
}

TEST_F(WindowSearch, KoreanTitlesComeBackAsUtf8) {
    OwnWindow korean(L"뱀파이어 서바이버즈 Vampire", 300, 950, 600, 120, true);
    const auto listed = desktop->windows().list_windows();
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& w) { return w.handle == korean.handle(); });
    ASSERT_NE(it, listed.end());
    EXPECT_EQ(it->title, "뱀파이어 서바이버즈 Vampire");
}

TEST_F(WindowSearch, TheClientRegionIsThe1600By900AreaInsideTheFrame) {
    EXPECT_EQ(region.width, CLIENT_WIDTH);
    EXPECT_EQ(region.height, CLIENT_HEIGHT);
    RECT outer{};
    GetWindowRect(to_hwnd(game->window()), &outer);
    EXPECT_GE(region.left, outer.left);
    EXPECT_GE(region.top, outer.top);
    EXPECT_LE(region.left + region.width, outer.right);
    EXPECT_LE(region.top + region.height, outer.bottom);
    // The client area's first pixel on screen is the pattern's first: the origin is exact.
    HDC screen = GetDC(nullptr);
    const COLORREF origin = GetPixel(screen, region.left, region.top);
    const COLORREF last = GetPixel(screen, region.left + region.width - 1, region.top + region.height - 1);
    ReleaseDC(nullptr, screen);
    const auto expected_origin = pattern_pixel(0, 0);
    const auto expected_last = pattern_pixel(CLIENT_WIDTH - 1, CLIENT_HEIGHT - 1);
    EXPECT_EQ(origin, RGB(expected_origin.r, expected_origin.g, expected_origin.b));
    EXPECT_EQ(last, RGB(expected_last.r, expected_last.g, expected_last.b));
}

TEST_F(WindowSearch, AMinimisedWindowHasAnEmptyRegionUntilRestored) {
    auto& ws = desktop->windows();
    ShowWindow(to_hwnd(game->window()), SW_MINIMIZE);
    const auto minimised = ws.client_region(game->window());
    EXPECT_EQ(minimised.width, 0);
    EXPECT_EQ(minimised.height, 0);
    // Still listed: the agent reports it as minimised rather than missing.
    EXPECT_TRUE(window::find_game_window(ws).has_value());
    ws.restore(game->window());
    EXPECT_EQ(ws.client_region(game->window()), region);
}

TEST_F(WindowSearch, AWindowThatHasGoneGivesTheZeroedRegion) {
    const auto handle = game->window();
    game.reset();
    EXPECT_EQ(desktop->windows().client_region(handle), (platform::Region{0, 0, 0, 0}));
    EXPECT_FALSE(desktop->windows().owner_pid(handle).has_value());
}

TEST_F(WindowSearch, ForegroundFollowsTheWindowAskedFor) {
    EXPECT_EQ(desktop->windows().foreground(), game->window());
    TestWindowProcess other({L"--at", L"200", L"100"});
    ASSERT_TRUE(focus(other.window()));
    EXPECT_EQ(desktop->windows().foreground(), other.window());
    ASSERT_TRUE(focus(game->window()));
}

}  // namespace
}  // namespace brakken::win32_test
