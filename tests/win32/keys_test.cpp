#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/platform.hpp"
#include "platform/win32/win32_keys.hpp"

namespace brakken::platform::win32 {
namespace {

TEST(Win32Keys, EachKeyNameHasTheVirtualKeyScanCodeAndFlagOfARealKeyboard) {
    struct Case {
        const char* name;
        int virtual_key;
        bool extended;
    };
    const Case cases[] = {{"space", VK_SPACE, false}, {"escape", VK_ESCAPE, false}, {"enter", VK_RETURN, false},
                          {"up", VK_UP, true},         {"down", VK_DOWN, true},       {"left", VK_LEFT, true},
                          {"right", VK_RIGHT, true},   {"f9", VK_F9, false},          {"f10", VK_F10, false},
                          {"f11", VK_F11, false},      {"f12", VK_F12, false}};
    ASSERT_EQ(std::size(cases), key_names().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyCode code = key_code(c.name);
        EXPECT_EQ(code.virtual_key, c.virtual_key);
        // The system's own keyboard table agrees on the scan code (without the E0 prefix, which is
        // what the extended flag stands for).
        EXPECT_EQ(code.scan_code, MapVirtualKeyW(code.virtual_key, MAPVK_VK_TO_VSC));
        EXPECT_EQ(code.extended, c.extended);
    }
}

TEST(Win32Keys, NamesOutsideTheListAreRejected) {
    for (const char* name : {"", "a", "F9", "Space", "tab", "f13"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(key_code(name), std::invalid_argument);
    }
}

}  // namespace
}  // namespace brakken::platform::win32
