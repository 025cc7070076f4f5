// The Win32 game window's side of input: which key and mouse messages reach the game, and that
// nothing does without the focus. The messages are sent to the window directly, as Windows
// delivers them from a keyboard and a mouse.

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/window/play_driver.hpp"
#include "sim/window/win32_game_window.hpp"
#include "sim_window/window_inputs.hpp"
#include "support/process_id.hpp"

namespace brakken::sim {
namespace {

// lParam of a key message: repeat count 1, the scan code, bit 30 when the key was down already,
// bits 30 and 31 on a release.
LPARAM key_lparam(UINT vk, bool repeat, bool release) {
    unsigned long long l = 1 | (static_cast<unsigned long long>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    if (repeat || release) l |= 1ull << 30;
    if (release) l |= 1ull << 31;
    return static_cast<LPARAM>(l);
}

class Win32GameWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        events_ = std::filesystem::temp_directory_path() /
                  ("brakken-win32-window-events-" + std::to_string(test_support::process_id()) + ".jsonl");
        PlayOptions options;
        options.start_running = true;
        options.events = events_;
        driver_ = std::make_unique<PlayDriver>(options);
        window_ = std::make_unique<Win32GameWindow>(*driver_);
        hwnd_ = reinterpret_cast<HWND>(window_->handle());
    }
    void TearDown() override {
        window_.reset();
        driver_.reset();
        std::filesystem::remove(events_);
    }

    void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void activate() {
        window_->show();
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        for (int i = 0; i < 100 && (GetForegroundWindow() != hwnd_ || GetFocus() != hwnd_); ++i) {
            pump();
            Sleep(20);
        }
        pump();
        ASSERT_EQ(GetForegroundWindow(), hwnd_);
        ASSERT_EQ(GetFocus(), hwnd_);
    }

    std::vector<std::string> inputs() const { return window_inputs(events_); }

    void key(UINT vk, bool down, bool repeat = false) {
        SendMessageW(hwnd_, down ? WM_KEYDOWN : WM_KEYUP, vk, key_lparam(vk, repeat, !down));
    }
    void button(bool down, int x, int y) {
        SendMessageW(hwnd_, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    void wheel(int delta, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd_, &p);  // the wheel's message carries screen coordinates
        SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(p.x, p.y));
    }

    std::filesystem::path events_;
    std::unique_ptr<PlayDriver> driver_;
    std::unique_ptr<Win32GameWindow> window_;
    HWND hwnd_ = nullptr;
};

TEST_F(Win32GameWindowInput, ClientAreaAndTitleAreTheGames) {
    window_->show();
    wchar_t title[64] = {};
    GetWindowTextW(hwnd_, title, 64);
    EXPECT_EQ(std::wstring(title), L"Vampire Survivors");
    RECT client{};
    GetClientRect(hwnd_, &client);
    EXPECT_EQ(client.right, 1600);
    EXPECT_EQ(client.bottom, 900);
    // A fixed size, as the game's window has.
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
}

TEST_F(Win32GameWindowInput, ArrowHeldIsOnePressAndOneReleaseOtherKeysIgnored) {
    activate();
    key(VK_RIGHT, true);
    key(VK_RIGHT, true, true);  // the keyboard's own repeats
    key(VK_RIGHT, true, true);
    key('A', true);
    key('A', false);
    key(VK_F9, true);
    key(VK_RIGHT, false);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"key_down right taken", "key_up right taken"}));
}

// A press of a key already down that is not marked as a repeat is no new press either.
TEST_F(Win32GameWindowInput, BarePressOfAKeyAlreadyDownIsNoNewPress) {
    activate();
    key(VK_SPACE, true);
    key(VK_SPACE, true);
    key(VK_SPACE, false);
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_EQ(inputs()[0].rfind("key_down space ", 0), 0u);
    key(VK_SPACE, true);  // pressed again after the release: a press
    EXPECT_EQ(inputs().size(), 2u);
}

TEST_F(Win32GameWindowInput, GameKeysByName) {
    activate();
    for (UINT vk : {VK_ESCAPE, VK_RETURN, VK_UP, VK_DOWN, VK_LEFT}) {
        key(vk, true);
        key(vk, false);
    }
    std::vector<std::string> downs;
    for (const auto& in : inputs())
        if (in.rfind("key_down ", 0) == 0) downs.push_back(in.substr(9, in.find(' ', 9) - 9));
    EXPECT_EQ(downs, (std::vector<std::string>{"escape", "enter", "up", "down", "left"}));
}

TEST_F(Win32GameWindowInput, HeldClickAtItsPoint) {
    activate();
    button(true, 797, 585);
    Sleep(150);
    button(false, 797, 585);
    const auto got = inputs();
    ASSERT_EQ(got.size(), 1u);
    const std::string click = "click 797,585 hold ";
    ASSERT_EQ(got[0].rfind(click, 0), 0u) << got[0];
    EXPECT_GE(std::stod(got[0].substr(click.size())), 0.15) << got[0];
}

TEST_F(Win32GameWindowInput, WheelCountsWholeNotchesOnly) {
    activate();
    wheel(60, 800, 450);  // half a notch: nothing yet
    EXPECT_TRUE(inputs().empty());
    wheel(60, 800, 450);  // now one
    wheel(-240, 800, 450);  // two down
    EXPECT_EQ(inputs(), (std::vector<std::string>{"wheel +1 no list under the cursor", "wheel -2 no list under the cursor"}));
}

// Windows hands the window a message whatever has the focus when it is sent directly: the game
// must hear of the focus and refuse.
TEST_F(Win32GameWindowInput, NothingIsTakenWhileAnotherWindowIsActive) {
    activate();
    key(VK_UP, true);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    for (int i = 0; i < 100 && GetForegroundWindow() != other; ++i) {
        pump();
        Sleep(20);
    }
    pump();
    ASSERT_EQ(GetForegroundWindow(), other);
    button(true, 797, 585);
    button(false, 797, 585);
    wheel(120, 800, 450);
    key(VK_SPACE, true);
    DestroyWindow(other);
    const auto got = inputs();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "key_down up taken");
    EXPECT_EQ(got[1], "click 797,585 hold 0.000 no focus");
    EXPECT_EQ(got[2], "wheel +1 no focus");
    EXPECT_EQ(got[3], "key_down space no focus");
}

}  // namespace
}  // namespace brakken::sim
