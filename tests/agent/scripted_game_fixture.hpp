#pragma once
// The common ground of the agent's tests against the scripted game: the test clock, the fake
// desktop with the game's window at (40, 60), the game itself and the captured standard output.

#include <optional>

#include <gtest/gtest.h>

#include "agent/scripted_game.hpp"
#include "core/clock.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "window/vs_agent.hpp"

namespace brakken::test_support {

struct ScriptedGameTest : ::testing::Test {
    core::TestClock clock{100.0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    CaptureStdout output;
    window::GameWindow win;
    std::optional<ScriptedGame> game;

    void SetUp() override {
        fake.add_window("Vampire Survivors", platform::Region{40, 60, 1600, 900});
        win = *window::find_game_window(fake);
        game.emplace(fake, clock, platform::Region{40, 60, 1600, 900});
    }
};

}  // namespace brakken::test_support
