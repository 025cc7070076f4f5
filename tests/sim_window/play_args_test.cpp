// The flags of `brakken-sim play`: what each one sets, and the one-line refusal of a bad one,
// both from the parser and from the program itself (which makes no window for a bad flag).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testkit/child_process.hpp"
#include "sim/window/play_options.hpp"

namespace brakken::sim {
namespace {

TEST(PlayArgs, DefaultsAndEveryFlag) {
    const PlayArgs none = parse_play_args({});
    ASSERT_FALSE(none.error);
    EXPECT_EQ(none.options.seed, 1u);
    EXPECT_EQ(none.options.speed, 1.0);
    EXPECT_EQ(none.options.noise, 0.0);
    EXPECT_FALSE(none.options.stage_seconds);
    EXPECT_FALSE(none.options.revives);
    EXPECT_FALSE(none.options.start_running);
    EXPECT_FALSE(none.options.events);

    const PlayArgs all = parse_play_args({"--seed", "18446744073709551615", "--speed", "2.5", "--noise", "0.5",
                                          "--stage-seconds", "90", "--revives", "0", "--start", "running",
                                          "--events", "out/ev.jsonl"});
    ASSERT_FALSE(all.error) << *all.error;
    EXPECT_EQ(all.options.seed, 18446744073709551615u);
    EXPECT_EQ(all.options.speed, 2.5);
    EXPECT_EQ(all.options.noise, 0.5);
    EXPECT_EQ(all.options.stage_seconds, 90.0);
    EXPECT_EQ(all.options.revives, 0);
    EXPECT_TRUE(all.options.start_running);
    EXPECT_EQ(all.options.events, std::filesystem::path("out/ev.jsonl"));

    EXPECT_FALSE(parse_play_args({"--start", "running", "--start", "title"}).options.start_running);
}

struct BadCase {
    std::vector<std::string> args;
    std::string names;  // what the error line must mention
};

const std::vector<BadCase> BAD = {
    {{"--sed", "3"}, "--sed"},
    {{"--seed"}, "--seed"},
    {{"--seed", "-1"}, "--seed"},
    {{"--seed", "12x"}, "12x"},
    {{"--seed", "99999999999999999999"}, "--seed"},
    {{"--speed", "0"}, "--speed"},
    {{"--speed", "fast"}, "fast"},
    {{"--speed", "nan"}, "--speed"},
    {{"--noise", "-0.1"}, "--noise"},
    {{"--noise", "high"}, "high"},
    {{"--stage-seconds", "0"}, "--stage-seconds"},
    {{"--stage-seconds", "inf"}, "--stage-seconds"},
    {{"--revives", "1.5"}, "--revives"},
    {{"--revives", "-2"}, "--revives"},
    {{"--start", "pause"}, "pause"},
    {{"--events", ""}, "--events"},
    {{"--seed", "1", "extra"}, "extra"},
};

TEST(PlayArgs, MalformedFlagIsNamedOnOneLine) {
    for (const BadCase& c : BAD) {
        SCOPED_TRACE(c.args.front());
        const PlayArgs parsed = parse_play_args(c.args);
        ASSERT_TRUE(parsed.error);
        EXPECT_NE(parsed.error->find(c.names), std::string::npos) << *parsed.error;
        EXPECT_EQ(parsed.error->find('\n'), std::string::npos);
    }
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The program refuses before it reaches for a display: no DISPLAY is needed to see the status.
TEST(PlayProgram, MalformedFlagEndsWithStatusTwoAndOneLine) {
    const auto out = std::filesystem::temp_directory_path() / ("brakken-play-args-" + std::to_string(::getpid()));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--speed", "fast"}, {"--bogus"}, {"--revives"}}) {
        SCOPED_TRACE(args.front());
        std::filesystem::remove(out);
        std::vector<std::string> argv = {BRAKKEN_SIM_EXE, "play"};
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::ChildProcess program(argv, {{}, {{"DISPLAY", ":9999"}}, out});
        EXPECT_EQ(program.wait_exit(10.0), 2);
        const auto lines = lines_of(out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().rfind("brakken-sim play: ", 0), 0u) << lines.front();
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
        {{"--events", "/nonexistent-dir/ev.jsonl"}, {{"QT_QPA_PLATFORM", "offscreen"}}, "/nonexistent-dir/ev.jsonl"},
        {{}, {{"DISPLAY", ":9999"}, {"QT_QPA_PLATFORM", ""}}, "':9999'"},
    };
    const auto out = std::filesystem::temp_directory_path() / ("brakken-play-stop-" + std::to_string(::getpid()));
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
