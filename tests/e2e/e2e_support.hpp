#pragma once
// What every end-to-end test needs: the display, a scratch folder, the stand-in game window and
// the real programs, all started as child processes and ended by their process ids.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testkit/child_process.hpp"
#include "platform/testkit/test_display.hpp"

namespace brakken::e2e {

using testkit::WindowId;

// A fresh folder, removed with everything in it afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Lines of a text file, empty when it does not exist yet.
std::vector<std::string> read_lines(const std::filesystem::path& file);
std::string read_text(const std::filesystem::path& file);
int count(const std::vector<std::string>& lines, const std::string& line);

// brakken-test-window as a child process. Ready (its window shown, or made when unmapped) once
// constructed; throws when it does not come up.
class StandIn {
public:
    struct Options {
        std::string title = "Vampire Survivors";
        int width = 1600;
        int height = 900;
        bool mapped = true;
        std::string display;  // empty: the test's DISPLAY
    };
    StandIn(const ScratchDir& scratch, const Options& options);
    explicit StandIn(const ScratchDir& scratch) : StandIn(scratch, Options{}) {}

    WindowId window() const { return window_; }
    // What the window received since it became ready.
    std::vector<std::string> events() const;
    // Waits until `line` has been received.
    bool wait_for(const std::string& line, double timeout = 5.0) const;

private:
    std::filesystem::path log_;
    std::unique_ptr<testkit::ChildProcess> process_;
    WindowId window_ = 0;
};

// Windows titled like the game that the search must pass over: one only 100 pixels wide, one
// never mapped.
struct Decoys {
    explicit Decoys(const ScratchDir& scratch);
    StandIn thin;
    StandIn unmapped;
};

// A finished or running brakken program, its output in a file of the scratch folder.
class Program {
public:
    Program(const ScratchDir& scratch, const std::string& exe, const std::vector<std::string>& args);
    testkit::ChildProcess& process() { return *process_; }
    std::vector<std::string> output_lines() const { return read_lines(output_); }
    std::string output_text() const { return read_text(output_); }
    bool wait_for_output(const std::string& text, double timeout) const;

private:
    std::filesystem::path output_;
    std::unique_ptr<testkit::ChildProcess> process_;
};

// The run logs the agent wrote into the scratch folder's "logs".
std::vector<std::filesystem::path> run_logs(const ScratchDir& scratch);

// A test on the display of the environment; skipped without one.
class OnDisplay : public ::testing::Test {
protected:
    void SetUp() override;
    std::string display;
    ScratchDir scratch;
};

}  // namespace brakken::e2e
