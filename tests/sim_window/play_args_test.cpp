// The flags of `brakken-sim play`: what each one sets, and the parser's one-line refusal of a bad
// one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    EXPECT_FALSE(none.options.levelup_at);

    const std::filesystem::path events = std::filesystem::temp_directory_path() / "ev.jsonl";
    const PlayArgs all = parse_play_args({"--seed", "18446744073709551615", "--speed", "2.5", "--noise", "0.5",
                                          "--stage-seconds", "90", "--revives", "0", "--start", "running",
                                          "--events", events.string(), "--levelup-at", "2.5"});
    ASSERT_FALSE(all.error) << *all.error;
    EXPECT_EQ(all.options.seed, 18446744073709551615u);
    EXPECT_EQ(all.options.speed, 2.5);
    EXPECT_EQ(all.options.noise, 0.5);
    EXPECT_EQ(all.options.stage_seconds, 90.0);
    EXPECT_EQ(all.options.revives, 0);
    EXPECT_TRUE(all.options.start_running);
    EXPECT_EQ(all.options.events, events);
    EXPECT_EQ(all.options.levelup_at, 2.5);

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
    {{"--levelup-at", "-1"}, "--levelup-at"},
    {{"--levelup-at", "soon"}, "soon"},
    {{"--events", ""}, "--events"},
    {{"--events", "no-such-folder/ev.jsonl"}, "folder that exists"},
    {{"--events", "."}, "not a folder"},
    {{"--speed", "1e308"}, "1e308"},
    {{"--speed", "101"}, "--speed"},
    {{"--stage-seconds", "1e-300"}, "1e-300"},
    {{"--stage-seconds", "0.5"}, "--stage-seconds"},
    {{"--revives", "2147483647"}, "2147483647"},
    {{"--revives", "100"}, "--revives"},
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

}  // namespace
}  // namespace brakken::sim
