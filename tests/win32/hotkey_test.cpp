#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "support/desktop_fixture.hpp"

namespace brakken::win32_test {
namespace {

using Hotkeys = DesktopTest;

TEST_F(Hotkeys, F9IsCaughtOnTheHooksOwnThreadUntilRemoved) {
    auto hook = desktop->open_keyboard_hook();
    std::promise<std::thread::id> caught;
    int calls = 0;
    hook->add_hotkey("f9", [&] {
        if (++calls == 1) caught.set_value(std::this_thread::get_id());
    });
    desktop->input().press("f9");
    auto on = caught.get_future();
    ASSERT_EQ(on.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(on.get(), std::this_thread::get_id());

    // Once removed, F9 reaches the game; the press caught before it never did (Space marks the
    // end of what was sent).
    hook->remove_hotkey("f9");
    desktop->input().press("f9");
    desktop->input().press("space");
    const auto downs = game->wait_for("key_down", 2);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].values.at("vk"), VK_F9);
    EXPECT_EQ(downs[1].values.at("vk"), VK_SPACE);
    EXPECT_EQ(calls, 1);
}

TEST_F(Hotkeys, ACallbackMayChangeTheHotkeysFromTheHooksThread) {
    auto hook = desktop->open_keyboard_hook();
    std::promise<void> second;
    hook->add_hotkey("f10", [&] { hook->add_hotkey("f11", [&] { second.set_value(); }); });
    desktop->input().press("f10");
    // f11 is caught once the first callback has registered it.
    auto done = second.get_future();
    bool caught = false;
    for (int i = 0; i < 100 && !caught; ++i) {
        desktop->input().press("f11");
        caught = done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    }
    EXPECT_TRUE(caught);
}

TEST_F(Hotkeys, AKeyHeldByAnotherProgramCannotBeRegistered) {
    TestWindowProcess holder({L"--no-game", L"--hotkey", L"f12"});
    auto hook = desktop->open_keyboard_hook();
    EXPECT_THROW(hook->add_hotkey("f12", [] {}), platform::PlatformError);
    EXPECT_NO_THROW(hook->add_hotkey("f9", [] {}));
    EXPECT_THROW(hook->add_hotkey("tab", [] {}), std::invalid_argument);
}

}  // namespace
}  // namespace brakken::win32_test
