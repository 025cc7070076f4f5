// brakken-play: a wrong command line is refused on one line before anything is written, and short
// real runs of `table` and `demo` leave the files they promise.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "platform/testkit/child_process.hpp"
#include "play/play_args.hpp"
#include "play/play_session.hpp"
#include "sim/inprocess/sim_platform.hpp"

namespace brakken::play {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder of the test's own under the temporary folder.
struct Scratch {
    fs::path dir = fs::temp_directory_path() /
                   ("brakken-play-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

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

// The program itself: status 2, one line, and no output folder made.
TEST(PlayBench, WrongArgumentEndsWithStatusTwoAndWritesNothing) {
    const Scratch scratch;
    const fs::path out = scratch.dir / "out";
    const fs::path log = scratch.dir / "log.txt";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"table", out.string(), "--players", "Brakken,rnadom"},
             {"demo", out.string(), "--seed", "0"},
             {"table", out.string(), "--seeds"},
             {"show", out.string()}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        fs::remove(log);
        std::vector<std::string> argv = {BRAKKEN_PLAY_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::ChildProcess program(argv, {scratch.dir, {}, log});
        EXPECT_EQ(program.wait_exit(20.0), 2);
        const auto lines = lines_of(log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().rfind("brakken-play: ", 0), 0u) << lines.front();
        EXPECT_FALSE(fs::exists(out));
    }
}

// Whole runs at full speed on the test clock; a 20-second stage keeps them short.
TEST(PlayBench, ShortTableHasARowPerPlayerAndAChart) {
    const Scratch scratch;
    const fs::path out = scratch.dir / "table";
    testkit::ChildProcess program({BRAKKEN_PLAY_EXE, "table", out.string(), "--seeds", "1", "--first-seed", "3",
                                   "--stage-seconds", "20", "--players", "Brakken,random,still"},
                                  {scratch.dir, {}, scratch.dir / "log.txt"});
    ASSERT_EQ(program.wait_exit(240.0), 0) << text_of(scratch.dir / "log.txt");
    const std::string md = text_of(out / "play_table.md");
    for (const char* row : {"| 3 | Brakken | ", "| 3 | random | ", "| 3 | still | "})
        EXPECT_NE(md.find(row), std::string::npos) << row << "\n" << md;
    EXPECT_EQ(md.find("no run"), std::string::npos) << md;
    EXPECT_GT(fs::file_size(out / "play_chart.png"), 1000u);
    EXPECT_TRUE(fs::exists(out / "logs" / "worker_seed3.log"));
}

// A data folder that does not hold the recipe database: one line naming it, status 1, no folder.
TEST(PlayBench, MissingRecipeDatabaseIsNamedOnOneLine) {
    const Scratch scratch;
    const fs::path out = scratch.dir / "out";
    const fs::path log = scratch.dir / "log.txt";
    for (const char* command : {"demo", "table"}) {
        SCOPED_TRACE(command);
        fs::remove(log);
        testkit::ChildProcess program({BRAKKEN_PLAY_EXE, command, out.string()},
                                      {scratch.dir, {{"BRAKKEN_DATA_DIR", (scratch.dir / "empty").string()}}, log});
        EXPECT_EQ(program.wait_exit(20.0), 1);
        const auto lines = lines_of(log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find("recipe_db.yaml"), std::string::npos) << lines.front();
        EXPECT_FALSE(fs::exists(out));
    }
}

// The data folder is given relative to where the program starts, as a user would type it; the
// program works in its output folder and must still find it.
TEST(PlayBench, ShortDemoLeavesItsFolder) {
    const Scratch scratch;
    const char* data = std::getenv("BRAKKEN_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const fs::path relative_data = fs::relative(data, scratch.dir);
    ASSERT_TRUE(relative_data.is_relative()) << relative_data;
    testkit::ChildProcess program({BRAKKEN_PLAY_EXE, "demo", scratch.dir.string(), "--seed", "2",
                                   "--stage-seconds", "20"},
                                  {scratch.dir, {{"BRAKKEN_DATA_DIR", relative_data.string()}}, scratch.dir / "log.txt"});
    ASSERT_EQ(program.wait_exit(240.0), 0) << text_of(scratch.dir / "log.txt");
    std::vector<fs::path> demos;
    for (const auto& e : fs::directory_iterator(scratch.dir))
        if (e.is_directory() && e.path().filename().string().rfind("demo_", 0) == 0) demos.push_back(e.path());
    ASSERT_EQ(demos.size(), 1u);
    const fs::path folder = demos.front();
    for (const char* picture : {"contact_sheet.png", "hp_level.png"})
        EXPECT_GT(fs::file_size(folder / picture), 1000u) << picture;
    EXPECT_NE(text_of(folder / "summary.txt").find("run "), std::string::npos);
    // The run log the agent writes in the folder it runs in.
    bool run_log = false;
    if (fs::is_directory(folder / "logs"))
        for (const auto& e : fs::directory_iterator(folder / "logs"))
            run_log = run_log || (e.path().filename().string().rfind("run_", 0) == 0 && e.file_size() > 0);
    EXPECT_TRUE(run_log) << "no run log in " << folder / "logs";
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
