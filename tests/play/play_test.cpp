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

    // The table's own defaults: 20 seeds, every player, the whole 30 minutes, the game's revives.
    const PlayArgs defaults = parse_play_args({"table", "out"});
    ASSERT_FALSE(defaults.error) << *defaults.error;
    EXPECT_EQ(defaults.seeds, 20);
    EXPECT_EQ(defaults.stage_seconds, 1800.0);
    EXPECT_EQ(defaults.players, all_players());
    EXPECT_FALSE(defaults.revives);

    const PlayArgs quick = parse_play_args({"table", "out", "--minutes", "0.5", "--revives", "0", "--jobs", "3",
                                            "--players", "circle,random-build"});
    ASSERT_FALSE(quick.error) << *quick.error;
    EXPECT_EQ(quick.stage_seconds, 30.0);
    EXPECT_EQ(quick.revives, 0);
    EXPECT_EQ(quick.jobs, 3);
    EXPECT_EQ(quick.players, (std::vector<Player>{Player::RandomBuild, Player::Circle}));

    const PlayArgs one = parse_play_args({"session", "dir", "--seed", "9", "--player", "random-build", "--threads", "1"});
    ASSERT_FALSE(one.error) << *one.error;
    EXPECT_EQ(one.first_seed, 9u);
    EXPECT_EQ(one.player, Player::RandomBuild);
    EXPECT_EQ(one.threads, 1);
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
    {{"demo", "out", "--seed", "12x"}, "12x"},
    {{"table", "out", "--stage-seconds", "nan"}, "--stage-seconds"},
    {{"table", "out", "--stage-seconds", "inf"}, "--stage-seconds"},
    {{"table", "out", "--stage-seconds", "0"}, "--stage-seconds"},
    {{"table", "out", "--players", "Brakken,rnadom"}, "rnadom"},
    {{"table", "out", "--players", ""}, "--players"},
    {{"table", "out", "--verbose", "1"}, "--verbose"},
    {{"table", "out", "--minutes", "2", "--stage-seconds", "60"}, "--stage-seconds"},
    {{"table", "out", "--minutes", "-2"}, "--minutes"},
    {{"table", "out", "--revives", "-1"}, "--revives"},
    {{"table", "out", "--revives", "1.5"}, "--revives"},
    {{"table", "out", "--jobs", "two"}, "two"},
    {{"table", "out", "--player", "still"}, "--player"},
    {{"session", "dir", "--player", "nobody"}, "nobody"},
    {{"session", "dir", "--jobs", "2"}, "--jobs"},
    {{"demo", "out", "--revives", "0"}, "--revives"},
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
