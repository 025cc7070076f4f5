// brakken-play as a child process (it changes its working folder, so it is not run inside the
// test): a wrong command line is refused on one line, the usage after it, before anything is
// written, and short real runs of `table` and `demo` leave the files they promise.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testkit/child_process.hpp"
#include "support/process_id.hpp"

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
                   ("brakken-play-test-" + std::to_string(test_support::process_id()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// The program itself: status 2, one line naming the argument, the usage, and no output folder made.
TEST(PlayBench, WrongArgumentEndsWithStatusTwoAndWritesNothing) {
    const Scratch scratch;
    const fs::path out = scratch.dir / "out";
    const fs::path log = scratch.dir / "log.txt";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"table", out.string(), "--players", "Brakken,rnadom"},
             {"demo", out.string(), "--seed", "-1"},
             {"table", out.string(), "--seeds"},
             {"show", out.string()}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        fs::remove(log);
        std::vector<std::string> argv = {BRAKKEN_PLAY_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        testkit::ChildProcess program(argv, {scratch.dir, {}, log});
        EXPECT_EQ(program.wait_exit(20.0), 2);
        const auto lines = lines_of(log);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front().rfind("brakken-play: ", 0), 0u) << lines.front();
        EXPECT_EQ(lines[1].rfind("usage: ", 0), 0u) << lines[1];
        EXPECT_FALSE(fs::exists(out));
    }
}

// Whole runs at full speed on the test clock, each session a process of its own; a 15-second
// stage keeps them short. Two sessions at once or one after the other, the table is the same.
TEST(PlayBench, ShortTableIsTheSameWhateverTheParallelism) {
    const Scratch scratch;
    std::string tables[2];
    for (int jobs : {2, 1}) {
        const fs::path out = scratch.dir / fmt::format("table{}", jobs);
        testkit::ChildProcess program({BRAKKEN_PLAY_EXE, "table", out.string(), "--seeds", "2", "--first-seed", "3",
                                       "--minutes", "0.25", "--revives", "0", "--jobs", std::to_string(jobs)},
                                      {scratch.dir, {}, scratch.dir / "log.txt"});
        ASSERT_EQ(program.wait_exit(280.0), 0) << text_of(scratch.dir / "log.txt");
        tables[jobs - 1] = text_of(out / "play_table.md");
        for (const char* picture : {"survival.png", "hp_level.png"})
            EXPECT_GT(fs::file_size(out / picture), 1000u) << picture;
        EXPECT_TRUE(fs::exists(out / "runs" / "seed3_Brakken" / "worker.log"));
    }
    const std::string& md = tables[0];
    EXPECT_EQ(md, tables[1]);
    EXPECT_NE(md.find("revives: 0 for every player"), std::string::npos) << md;
    for (const char* row : {"| 3 | Brakken | ", "| 3 | random-build | ", "| 3 | random | ", "| 3 | circle | ",
                            "| 4 | still | "})
        EXPECT_NE(md.find(row), std::string::npos) << row << "\n" << md;
    EXPECT_EQ(md.find("no run"), std::string::npos) << md;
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

}  // namespace
}  // namespace brakken::play
