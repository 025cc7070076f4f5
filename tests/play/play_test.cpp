// brakken-play in this process: its command line, and a session that an error ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "play/play_args.hpp"
#include "play/play_session.hpp"
#include "sim/inprocess/sim_platform.hpp"

namespace brakken::play {
namespace {

namespace fs = std::filesystem;

TEST(PlayBenchArgs, EveryFlagIsRead) {
    const PlayArgs t = parse_play_args({"table", "out", "--seeds", "3", "--first-seed", "7", "--stage-seconds",
                                        "20.5", "--players", "still,Brakken"});
    ASSERT_FALSE(t.error) << *t.error;
    EXPECT_EQ(t.command, "table");
    EXPECT_EQ(t.out, fs::path("out"));
    EXPECT_EQ(t.seeds, 3);
    EXPECT_EQ(t.first_seed, 7u);
    EXPECT_EQ(t.stage_seconds, 20.5);
    EXPECT_EQ(t.players, (std::vector<Player>{Player::Brakken, Player::Still}));

    const PlayArgs d = parse_play_args({"demo", "out", "--seed", "4"});
    ASSERT_FALSE(d.error) << *d.error;
    EXPECT_EQ(d.first_seed, 4u);
    EXPECT_EQ(d.stage_seconds, 300.0);

    // The simulator takes seed 0; a table may start there.
    const PlayArgs zero = parse_play_args({"table", "out", "--first-seed", "0", "--seeds", "1000"});
    ASSERT_FALSE(zero.error) << *zero.error;
    EXPECT_EQ(zero.first_seed, 0u);
    EXPECT_EQ(zero.seeds, 1000);
}

struct BadLine {
    std::vector<std::string> args;
    std::string named;  // what the error line must mention
};

const std::vector<BadLine> BAD = {
    {{}, "missing command"},
    {{"tabel", "out"}, "tabel"},
    {{"table"}, "output folder"},
    {{"demo", "--seed", "3"}, "output folder"},
    {{"table", ""}, "output folder"},
    {{"table", "out", "--seed", "3"}, "--seed"},
    {{"demo", "out", "--seeds", "3"}, "--seeds"},
    {{"demo", "out", "--players", "random"}, "--players"},
    {{"table", "out", "--seeds"}, "--seeds"},
    {{"table", "out", "--seeds", "0"}, "--seeds"},
    {{"table", "out", "--seeds", "2.5"}, "2.5"},
    {{"table", "out", "--first-seed", "-1"}, "--first-seed"},
    {{"table", "out", "--seeds", "0x2"}, "0x2"},
    {{"table", "out", "--seeds", " 2"}, "' 2'"},
    {{"table", "out", "--seeds", "1e7"}, "1e7"},
    {{"table", "out", "--seeds", "1001"}, "1001"},
    {{"table", "out", "--first-seed", "+3"}, "+3"},
    {{"demo", "out", "--seed", "99999999999999999999"}, "--seed"},
    {{"demo", "out", "--seed", "12x"}, "12x"},
    {{"table", "out", "--stage-seconds", "nan"}, "--stage-seconds"},
    {{"table", "out", "--stage-seconds", "inf"}, "--stage-seconds"},
    {{"table", "out", "--stage-seconds", "0"}, "--stage-seconds"},
    {{"table", "out", "--players", "Brakken,rnadom"}, "rnadom"},
    {{"table", "out", "--players", ""}, "--players"},
    {{"table", "out", "--verbose", "1"}, "--verbose"},
};

TEST(PlayBenchArgs, WrongArgumentIsNamedOnOneLine) {
    for (const BadLine& c : BAD) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const PlayArgs parsed = parse_play_args(c.args);
        ASSERT_TRUE(parsed.error);
        EXPECT_NE(parsed.error->find(c.named), std::string::npos) << *parsed.error;
        EXPECT_EQ(parsed.error->find('\n'), std::string::npos) << *parsed.error;
    }
}

// A watcher that throws ends the random baseline's session in the middle of a run, while it
// holds a direction: the error comes out and no arrow key stays down.
TEST(PlaySession, BaselineLetsGoOfItsKeysWhenAnErrorEndsTheSession) {
    core::TestClock clock;
    core::ScopedClock use(clock);
    sim::SimPlatform desk(clock, {.seed = 5, .stage_seconds = 60});
    const auto arrows_down = [&desk] {
        int n = 0;
        for (const char* k : {"up", "down", "left", "right"}) n += desk.is_key_down(k) ? 1 : 0;
        return n;
    };
    int down_at_error = 0;
    PlayWatch watch;
    watch.on_sample = [&](const Sample& s) {
        if (s.run_time < 3.0) return;
        down_at_error = arrows_down();
        throw std::runtime_error("the watcher failed");
    };
    EXPECT_THROW(play_on(desk, {.seed = 5, .player = Player::Random, .stage_seconds = 60}, watch),
                 std::runtime_error);
    ASSERT_GE(down_at_error, 1);
    EXPECT_EQ(arrows_down(), 0);
}

}  // namespace
}  // namespace brakken::play
