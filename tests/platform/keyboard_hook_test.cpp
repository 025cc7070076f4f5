#include <atomic>
#include <chrono>
#include <thread>

#include "platform/testkit/wait.hpp"
#include "platform/x11_fixture.hpp"

namespace brakken::testkit {
namespace {

using Hotkeys = X11Backend;

TEST_F(Hotkeys, CallbackRunsOncePerPressWithOrWithoutLockKeys) {
    std::atomic<int> f9{0}, f10{0};
    auto hook = plat->open_keyboard_hook();
    hook->add_hotkey("f9", [&] { ++f9; });
    hook->add_hotkey("f10", [&] { ++f10; });

    // Held past the server's autorepeat delay: still one press.
    plat->input().key_down("f9");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    plat->input().key_up("f9");
    EXPECT_TRUE(wait_until([&] { return f9 == 1; }, 5.0));

    // Num Lock and Caps Lock on: the grabs for those modifier states still catch the key.
    x.tap_key("Num_Lock");
    x.tap_key("Caps_Lock");
    plat->input().press("f10");
    EXPECT_TRUE(wait_until([&] { return f10 == 1; }, 5.0));
    x.tap_key("Num_Lock");
    x.tap_key("Caps_Lock");

    hook->remove_hotkey("f9");
    EXPECT_EQ(f9, 1);
    plat->input().press("f9");
    plat->input().press("f10");
    EXPECT_TRUE(wait_until([&] { return f10 == 2; }, 5.0));
    EXPECT_EQ(f9, 1);
}

TEST_F(Hotkeys, AKeyTakenByAnotherProgramIsAnErrorNotAnExit) {
    std::atomic<int> first{0};
    auto other_program = platform::open_x11_platform(server.display());
    auto owner = other_program->open_keyboard_hook();
    owner->add_hotkey("f9", [&] { ++first; });

    auto hook = plat->open_keyboard_hook();
    EXPECT_THROW(hook->add_hotkey("f9", [] {}), platform::PlatformError);
    EXPECT_THROW(hook->add_hotkey("capslock", [] {}), std::invalid_argument);
    hook->add_hotkey("f10", [] {});  // the hook goes on working

    plat->input().press("f9");
    EXPECT_TRUE(wait_until([&] { return first == 1; }, 5.0));

    // Once the owner's hook has gone the key is free.
    owner.reset();
    std::atomic<int> second{0};
    hook->add_hotkey("f9", [&] { ++second; });
    plat->input().press("f9");
    EXPECT_TRUE(wait_until([&] { return second == 1; }, 5.0));
}

}  // namespace
}  // namespace brakken::testkit
