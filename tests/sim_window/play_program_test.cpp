// `brakken-sim play` as a program: a bad flag, a display that cannot be opened or an events file
// that cannot be written end it before any window, with one line and its status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testkit/child_process.hpp"
#include "support/process_id.hpp"

namespace brakken::sim {
namespace {

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The program refuses before it reaches for a display: no DISPLAY is needed to see the status.
TEST(PlayProgram, MalformedFlagEndsWithStatusTwoAndOneLineWithTheUsage) {
    const auto out =
        std::filesystem::temp_directory_path() / ("brakken-play-args-" + std::to_string(test_support::process_id()));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--speed", "fast"}, {"--bogus"}, {"--revives"}, {"--events", "/nonexistent-dir/ev.jsonl"}}) {
        SCOPED_TRACE(args.front());
        std::filesystem::remove(out);
        std::vector<std::string> argv = {BRAKKEN_SIM_EXE, "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::ChildProcess program(argv, {{}, {{"DISPLAY", ":9999"}}, out});
        EXPECT_EQ(program.wait_exit(10.0), 2);
        const auto lines = lines_of(out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front().rfind("brakken-sim play: ", 0), 0u) << lines.front();
        EXPECT_EQ(lines[1].rfind("usage: ", 0), 0u) << lines[1];
    }
    std::filesystem::remove(out);
}

// What stops the game before its window: one line naming the cause, status 1.
TEST(PlayProgram, NoDisplayOrUnwritableEventsFileEndsWithStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string named;
    };
    const std::vector<Case> cases = {
        // A folder that exists but takes no new file.
        {{"--events", "/proc/ev.jsonl"}, {{"QT_QPA_PLATFORM", "offscreen"}}, "/proc/ev.jsonl"},
        {{}, {{"DISPLAY", ":9999"}, {"QT_QPA_PLATFORM", ""}}, "':9999'"},
    };
    const auto out =
        std::filesystem::temp_directory_path() / ("brakken-play-stop-" + std::to_string(test_support::process_id()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::filesystem::remove(out);
        std::vector<std::string> argv = {BRAKKEN_SIM_EXE, "play"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testkit::ChildProcess program(argv, {{}, c.env, out});
        EXPECT_EQ(program.wait_exit(10.0), 1);
        const auto lines = lines_of(out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find(c.named), std::string::npos) << lines.front();
    }
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace brakken::sim
