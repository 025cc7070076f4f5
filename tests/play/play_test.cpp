// brakken-play in this process: its command line, a session that an error ends, and the demo
// report's words and pictures.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "play/demo_report.hpp"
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

    const PlayArgs late = parse_play_args({"scenario", "reaper", "dir", "--seed", "2"});
    ASSERT_FALSE(late.error) << *late.error;
    EXPECT_EQ(late.scenario, "reaper");
    EXPECT_EQ(late.out, fs::path("dir"));
    EXPECT_EQ(late.first_seed, 2u);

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
    {{"table", "out", "--minutes", "2", "--stage-seconds", "60"}, "--stage-seconds"},
    {{"table", "out", "--minutes", "-2"}, "--minutes"},
    {{"table", "out", "--revives", "-1"}, "--revives"},
    {{"table", "out", "--revives", "1.5"}, "--revives"},
    {{"table", "out", "--jobs", "two"}, "two"},
    {{"table", "out", "--player", "still"}, "--player"},
    {{"session", "dir", "--player", "nobody"}, "nobody"},
    {{"session", "dir", "--jobs", "2"}, "--jobs"},
    {{"demo", "out", "--revives", "0"}, "--revives"},
    {{"scenario"}, "evolution"},
    {{"scenario", "reaperr", "dir"}, "reaperr"},
    {{"scenario", "reaper"}, "output folder"},
    {{"scenario", "reaper", "dir", "--minutes", "3"}, "--minutes"},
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

// A benchmark's fixed length of play: the session stops at that run time, not at the run's end.
TEST(PlaySession, StopsAtTheRunTimeAskedFor) {
    const PlayRecord r =
        play_one({.seed = 3, .player = Player::Circle, .stage_seconds = 600, .revives = 50, .stop_at_run_time = 20.0});
    ASSERT_TRUE(r.run_started);
    EXPECT_FALSE(r.ended);
    EXPECT_GE(r.survival, 20.0);
    EXPECT_LT(r.survival, 21.0);
}

struct DeathWords {
    const char* name;
    int deaths, revives;
    bool ended, cleared;
    const char* line;  // the summary's second line
};

const std::vector<DeathWords> DEATH_WORDS = {
    {"none", 0, 0, true, true, "deaths: none"},
    {"revived then game over", 2, 1, true, false,
     "deaths: 2 (1 revived, the last one ended the run); the launcher's \"1 death(s)/revive(s)\" counts the revived ones"},
    {"revived then cleared", 1, 1, true, true,
     "deaths: 1 (1 revived); the launcher's \"1 death(s)/revive(s)\" counts the revived ones"},
    {"game over without a revive", 1, 0, true, false,
     "deaths: 1 (0 revived, the last one ended the run); the launcher's \"0 death(s)/revive(s)\" counts the revived ones"},
    {"stopped after a revive", 1, 1, false, false,
     "deaths: 1 (1 revived); the launcher's \"1 death(s)/revive(s)\" counts the revived ones"},
};

TEST(DemoReport, SummaryNamesDeathsAndRevivesAsTheLauncherCountsThem) {
    for (const DeathWords& c : DEATH_WORDS) {
        SCOPED_TRACE(c.name);
        PlayRecord r;
        r.run_started = true;
        r.deaths = c.deaths;
        r.revives = c.revives;
        r.ended = c.ended;
        r.cleared = c.cleared;
        const std::string summary = demo_summary(r);
        const auto first_end = summary.find('\n');
        ASSERT_NE(first_end, std::string::npos);
        EXPECT_EQ(summary.substr(first_end + 1), std::string(c.line) + "\n");
    }
}

// The picked option's box is framed in green on the level-up sheet, the others are not.
TEST(DemoReport, LevelUpSheetFramesThePickedOption) {
    Moment m;
    m.kind = "levelup";
    m.caption = "level 4: 채찍,마늘,성경\npicked 마늘 Lv2";
    m.options = {"채찍", "마늘", "성경"};
    m.picked = "마늘";
    m.boxes = cv::Mat(option_boxes_area().size(), CV_8UC3, cv::Scalar(80, 50, 48));
    const cv::Mat sheet = levelup_sheet({m}, 1);
    const auto green_near = [&](int index) {
        // The frame runs just outside the box, at three quarters of the game's size.
        const cv::Rect b = option_box_in_area(index);
        const cv::Point left_edge(10 + static_cast<int>(b.x * 0.75) - 2, static_cast<int>((b.y + b.height / 2) * 0.75));
        int green = 0;
        for (int y = 0; y < sheet.rows; ++y) {
            const cv::Vec3b px = sheet.at<cv::Vec3b>(y, left_edge.x);
            if (std::abs(y - left_edge.y - 44) < 20 && px == cv::Vec3b(60, 160, 40)) ++green;
        }
        return green;
    };
    EXPECT_GT(green_near(1), 0);
    EXPECT_EQ(green_near(0), 0);
    EXPECT_EQ(green_near(2), 0);
}

// A whole run by the player who stands still as Krochi, whose own revival the game gives him: it
// dies, is revived, dies again. The captions, the counts and the summary use the same words,
// every level-up keeps its options and pick, and the report's pictures are kept with the build.
TEST(DemoReport, CaptionsAndSummaryAgreeOverAWholeRun) {
    PlayWatch watch;
    watch.keep_moments = true;
    const PlayRecord r =
        play_one({.seed = 2, .player = Player::Still, .stage_seconds = 600, .character = "크로치"}, watch);
    ASSERT_TRUE(r.ended);
    ASSERT_FALSE(r.cleared);
    ASSERT_EQ(r.deaths, 2);
    EXPECT_EQ(r.revives, 1);
    std::vector<std::string> death_captions;
    int levelups = 0;
    for (const Moment& m : r.moments) {
        EXPECT_FALSE(m.picture.empty()) << m.caption;
        if (m.kind == "death") death_captions.push_back(m.caption);
        if (m.kind != "levelup") continue;
        ++levelups;
        ASSERT_FALSE(m.options.empty()) << m.caption;
        ASSERT_TRUE(m.picked) << m.caption;
        EXPECT_EQ(*m.picked, m.options.front()) << "the baseline takes the first option";
        EXPECT_EQ(m.boxes.size(), option_boxes_area().size());
    }
    EXPECT_GE(levelups, 1);
    EXPECT_EQ(death_captions, (std::vector<std::string>{"death 1: revived", "death 2: no revive left, game over"}));
    EXPECT_NE(demo_summary(r).find("deaths: 2 (1 revived, the last one ended the run)"), std::string::npos);

    std::filesystem::create_directories(BRAKKEN_ARTEFACT_DIR);
    const std::filesystem::path dir(BRAKKEN_ARTEFACT_DIR);
    EXPECT_TRUE(cv::imwrite((dir / "demo_contact_sheet.png").string(), contact_sheet(r.moments)));
    EXPECT_TRUE(cv::imwrite((dir / "demo_levelups.png").string(), levelup_sheet(r.moments)));
}

}  // namespace
}  // namespace brakken::play
