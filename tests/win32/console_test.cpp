#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/interrupt.hpp"
#include "platform/win32/win32_console_control.hpp"
#include "platform/win32/win32_entry.hpp"
#include "support/desktop_fixture.hpp"

namespace brakken::win32_test {
namespace {

TEST(ConsoleControl, CtrlCAndCtrlBreakRaiseTheInterruption) {
    for (const unsigned long event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        SCOPED_TRACE(event);
        core::clear_interrupt();
        EXPECT_TRUE(platform::win32::handle_console_control(event, 0));
        EXPECT_TRUE(core::interrupt_requested());
    }
    core::clear_interrupt();
    EXPECT_FALSE(platform::win32::handle_console_control(99, 0));
    EXPECT_FALSE(core::interrupt_requested());
}

// Korean words, quoted spaces and backslashes come through as the C runtime would split them,
// in UTF-8 rather than the narrow argv's code page.
TEST(ConsoleArguments, CommandLineIsSplitIntoUtf8Words) {
    using platform::win32::utf8_arguments_of;
    EXPECT_EQ(utf8_arguments_of(L"brakken-inspect.exe cut \"C:\\샷 폴더\\a.png\" --name 채찍"),
              (std::vector<std::string>{"cut", "C:\\샷 폴더\\a.png", "--name", "채찍"}));
    EXPECT_EQ(utf8_arguments_of(L"\"C:\\Program Files\\b.exe\" \"\" 빈책"), (std::vector<std::string>{"", "빈책"}));
    EXPECT_TRUE(utf8_arguments_of(L"b.exe").empty());
    EXPECT_TRUE(utf8_arguments_of(L"").empty());
    EXPECT_FALSE(platform::win32::utf8_arguments().empty());  // this test program is always started with a filter
}

using ConsoleClose = DesktopTest;

// The close event reaches a helper process that holds up, left and the button in the test window,
// then tries to press space and click.
TEST_F(ConsoleClose, LetsGoOfEverythingAtOnceAndRefusesLaterPresses) {
    const auto result = run_program(program_folder() + L"\\brakken_input_probe.exe", {L"close-event"});
    ASSERT_EQ(result.exit_code, 0u) << result.output;
    // A marker from this process: everything the helper sent arrived before it.
    desktop->input().press("enter");
    game->wait_for("key_up", 3);

    std::vector<std::string> seen;
    for (const auto& line : game->lines()) {
        if (line.kind == "key_down" || line.kind == "key_up")
            seen.push_back(line.kind + " " + std::to_string(line.values.at("vk")));
        else if (line.kind == "button_down" || line.kind == "button_up")
            seen.push_back(line.kind);
    }
    const std::string up = std::to_string(VK_UP), left = std::to_string(VK_LEFT), enter = std::to_string(VK_RETURN);
    ASSERT_EQ(seen.size(), 8u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], "key_down " + up);
    EXPECT_EQ(seen[1], "key_down " + left);
    EXPECT_EQ(seen[2], "button_down");
    // The releases, in any order, and no space and no second click before the marker.
    std::vector<std::string> releases(seen.begin() + 3, seen.begin() + 6);
    std::sort(releases.begin(), releases.end());
    EXPECT_EQ(releases, (std::vector<std::string>{"button_up", "key_up " + left, "key_up " + up}));
    EXPECT_EQ(seen[6], "key_down " + enter);
    EXPECT_EQ(seen[7], "key_up " + enter);
}

}  // namespace
}  // namespace brakken::win32_test
