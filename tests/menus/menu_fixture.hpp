#pragma once
// A game window on the fake desktop, the test clock, and a log function that keeps every line
// with the time it was written.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "menus/menu_log.hpp"
#include "platform/fake/fake_platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::menu_test {

struct LoggedLine {
    double t = 0.0;
    std::string text;
};

struct MenuFixture : ::testing::Test {
    static constexpr double T0 = 1000.0;
    core::TestClock clock{T0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    window::GameWindow win;
    std::vector<LoggedLine> logged;
    menus::LogFn log = [this](std::string_view line) { logged.push_back({core::now(), std::string(line)}); };

    // The game's client area; negative on a monitor left of and above the primary one.
    void open_window(platform::Region region = {-1640, -260, 1600, 900}) {
        const auto handle = fake.add_window("Vampire Survivors", region);
        win = *window::find_game_window(fake);
        EXPECT_EQ(win.handle, handle);
        fake.foreground_window = handle;
    }
    void SetUp() override { open_window(); }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : logged) out.push_back(l.text);
        return out;
    }
};

}  // namespace brakken::menu_test
