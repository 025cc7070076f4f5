#pragma once
// The whole system on a private X server with a window manager: the simulator's window, the
// launcher and the console agent as child processes (ended by their process ids), the game's
// events file, the run logs, and the keyboard as the X server sees it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.hpp"
#include "platform/platform.hpp"
#include "platform/testkit/child_process.hpp"
#include "platform/testkit/test_display.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "window/vs_agent.hpp"

namespace brakken::e2e {

using nlohmann::json;

class WholeDesk : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // `brakken-sim play` with the events file and `flags`; returns once Brakken's own window
    // search finds it at 1600 x 900.
    void start_game(const std::vector<std::string>& flags);
    // A program of the build in the scratch folder (its logs land there), output to a file.
    std::unique_ptr<testkit::ChildProcess> start_program(const std::string& exe, const std::vector<std::string>& args,
                                                         const std::string& output_name);

    std::vector<json> events() const;
    int count_events(const std::string& kind) const;
    bool wait_for_events(const std::string& kind, int n, double timeout) const;
    std::string output(const std::string& name) const;
    bool wait_for_output(const std::string& name, const std::string& text, double timeout) const;
    std::vector<std::filesystem::path> logs() const;  // run logs, oldest first
    std::string logs_text() const;

    // Arrow keys the X server has down now.
    std::vector<std::string> held_arrows();
    // Presses and lets go a key through XTest, as a person at the keyboard would.
    void tap(const std::string& keysym_name);

    // Where the game's client area is on the screen now.
    platform::Region game_region();

    std::unique_ptr<testkit::XvfbServer> server;
    std::unique_ptr<testkit::OpenboxManager> openbox;
    std::unique_ptr<testkit::TestDisplay> x;
    std::unique_ptr<platform::Platform> plat;  // Brakken's X11 backend, for looking only
    std::unique_ptr<ScratchDir> scratch;
    std::unique_ptr<testkit::ChildProcess> game;
    window::GameWindow game_window;
    std::filesystem::path events_file;
};

// Whether the game's input shows an arrow key down now (more presses than releases).
bool arrow_down_in_game(const std::vector<json>& events);

// The text of every line of `lines` joined, for failure messages.
std::string joined(const std::vector<std::string>& lines);

}  // namespace brakken::e2e
