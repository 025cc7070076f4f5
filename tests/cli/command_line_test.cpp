// Every program's command line, as a user types it: -h and --help print the usage and end with
// status 0; a wrong argument, or an input file that cannot be used, ends with status 2 and a
// first line naming it; and in none of these cases is a file written. Each case runs in a
// working folder of its own, which must still be empty afterwards, with no display to reach.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "support/noise.hpp"
#include "support/process_id.hpp"

namespace brakken {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Every file and folder under `dir`, as paths relative to it.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

class CommandLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("brakken-cli-" + std::to_string(test_support::process_id()));
        fs::remove_all(root_);
        make_inputs(root_ / "in");
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static fs::path in(const std::string& name) { return root_ / "in" / name; }
    static std::string arg(const std::string& name) { return quoted(in(name).string()); }

    // Runs `program args` in a fresh empty working folder, without a display and with the test
    // data folder, each stream into its own file.
    static Outcome run(const std::string& program, const std::string& args, fs::path& work) {
        static int n = 0;
        work = root_ / ("work" + std::to_string(++n));
        fs::create_directories(work);
        const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
        const std::string cmd = "cd " + quoted(work.string()) + " && env DISPLAY=:9999 WAYLAND_DISPLAY= QT_QPA_PLATFORM= " +
                                "BRAKKEN_DATA_DIR=" + quoted(BRAKKEN_DATA_DIR) + " timeout 60 " + quoted(program) + " " +
                                args + " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    }

    static inline fs::path root_;

private:
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static void picture(const fs::path& file, const cv::Mat& m) {
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(cv::imwrite(file.string(), m)) << file;
    }
    // A data folder holding the real recipe database and one template.
    static void data_with(const fs::path& dir, const std::string& folder, const std::string& file, const cv::Mat& m) {
        fs::create_directories(dir);
        fs::copy_file(fs::path(BRAKKEN_DATA_DIR) / "recipe_db.yaml", dir / "recipe_db.yaml");
        picture(dir / "templates" / folder / file, m);
    }
    static void session(const fs::path& dir, const std::string& category, const std::string& file) {
        write(dir / "session.json", R"({"session_start": "20260101_000000", "region": {}, "capture_count": 0, "captures": []})");
        picture(dir / category / file, test_support::noise(1600, 900, 5));
    }

    static void make_inputs(const fs::path& dir) {
        cv::Mat shot = test_support::noise(1600, 900, 3);
        shot(cv::Rect(0, 0, 200, 200)).setTo(cv::Scalar(40, 40, 40));  // a flat corner to cut
        picture(dir / "shot.png", shot);
        const cv::Mat icon = test_support::noise(40, 40, 4);
        data_with(dir / "data_flat_icon", "icons", "빈책.png", cv::Mat(40, 40, CV_8UC3, cv::Scalar(10, 200, 30)));
        data_with(dir / "data_tiny_chest", "map", "chest.png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 255)));
        data_with(dir / "data_bad_name", "icons", "\xff\xfe.png", icon);
        session(dir / "session_bad_name", "pause", "pause_\xff.png");
        session(dir / "session_upper", "etc", "etc_0001.PNG");
        const std::string recipes = "recipes:\n  - {weapon: 채찍, result: 피눈물, accessories: [빈책]}\n";
        write(dir / "dup_top.yaml", recipes + "slots: {weapons: 6}\nslots: {weapons: 1}\n");
        write(dir / "dup_max.yaml", recipes + "weapon_max_level:\n  채찍: 8\n  채찍: 2\n");
        write(dir / "nan.yaml", recipes + "generic_priority: {빈책: .nan}\n");
        write(dir / "inf.yaml", recipes + "generic_priority: {빈책: -.inf}\n");
        write(dir / "case.json", R"({"options": ["빈책"], "inventory": []})");
        write(dir / "huge_level.json", R"({"options": ["빈책"], "inventory": [{"name": "채찍", "level": 1e999}]})");
        write(dir / "long_level.json", R"({"options": ["빈책"], "inventory": [{"name": "채찍", "level": 9999999999}]})");
    }
};

struct Case {
    std::string program;
    std::string args;
    int status;
    std::string says;  // in the first line (of standard output for help, of standard error otherwise)
};

// A row of the printed table: the command, its status and its first line, with the test's own
// folders left out.
std::string row(const Case& c, const Outcome& r, const std::string& line, const fs::path& root) {
    const auto shorter = [&](std::string text) {
        for (const std::string& folder : {root.string() + "/in/", root.string() + "/"})
            for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
        if (text.size() > 160) text = text.substr(0, 150) + "...";
        return text;
    };
    return "| `" + shorter(fs::path(c.program).filename().string() + " " + c.args) + "` | " + std::to_string(r.status) +
           " | " + shorter(line) + " |";
}

TEST_F(CommandLine, HelpWrongArgumentsAndUnusableInputsWriteNothing) {
    const std::string inspect = BRAKKEN_INSPECT_EXE, sim = BRAKKEN_SIM_EXE;
    const std::string shot = arg("shot.png");
    std::vector<Case> cases = {
        // Help, on every program.
        {BRAKKEN_AGENT_EXE, "--help", 0, "usage: brakken-agent"},
        {BRAKKEN_AGENT_EXE, "-h", 0, "usage: brakken-agent"},
        {BRAKKEN_CAPTURE_EXE, "--help", 0, "usage: brakken-capture"},
        {BRAKKEN_CAPTURE_EXE, "-h", 0, "usage: brakken-capture"},
        {inspect, "--help", 0, "usage: brakken-inspect"},
        {inspect, "-h", 0, "usage: brakken-inspect"},
        {inspect, "cut -h", 0, "usage: brakken-inspect"},
        {sim, "--help", 0, "usage: brakken-sim"},
        {sim, "play -h", 0, "usage: brakken-sim"},
        // A wrong argument: named, then the usage.
        {BRAKKEN_AGENT_EXE, "abc", 2, "'abc'"},
        {BRAKKEN_AGENT_EXE, "60 90", 2, "인자가 너무 많습니다"},
        {BRAKKEN_CAPTURE_EXE, "captures", 2, "'captures'"},
        {inspect, "paint x.png", 2, "\"paint\""},
        {inspect, "frame " + shot + " --bogus", 2, "\"--bogus\""},
        {inspect, "check " + arg("session_upper") + " extra", 2, "\"extra\""},
        {sim, "", 2, "missing command"},
        {sim, "bogus", 2, "'bogus'"},
        {sim, "render title", 2, "render takes"},
        {sim, "play --speed 1e308", 2, "'1e308'"},
        {sim, "play --stage-seconds 1e-300", 2, "'1e-300'"},
        {sim, "play --revives 2147483647", 2, "'2147483647'"},
        {sim, "play --events " + quoted((root_ / "no-such-folder" / "ev.jsonl").string()), 2, "folder that exists"},
        // Templates that cannot be used, named when loaded and when cut.
        {inspect, "--data " + arg("data_flat_icon") + " frame " + shot, 2, "빈책.png: the template is nearly flat"},
        {inspect, "--data " + arg("data_tiny_chest") + " frame " + shot, 2, "chest.png: the template is 1 x 1 pixels"},
        {inspect, "--data " + arg("data_bad_name") + " frame " + shot, 2, "\\xFF\\xFE.png: the file name is not UTF-8"},
        {inspect, "--data " + arg("data_flat_icon") + " check " + arg("session_upper"), 2, "nearly flat"},
        {inspect, "--data " + arg("data_bad_name") + " check " + arg("session_upper") + " --json", 2, "not UTF-8"},
        {inspect, "check " + arg("session_bad_name") + " --json", 2, "pause_\\xFF.png: the file name is not UTF-8"},
        {inspect, "cut " + shot + " --into pack --map map --name chest --rect 10,10,60,60", 2, "map/chest: the cut is nearly flat"},
        {inspect, "cut " + shot + " --into pack --map map --name chest --rect 500,500,501,501", 2, "is 1 x 1 pixels"},
        {inspect, "cut " + shot + " --into pack --levelup 1 --name " + quoted("\xff"), 2, "is not UTF-8 text"},
        {inspect, "cut " + shot + " --into pack --levelup 1 --name " + std::string(252, 'a'), 2, "at most 251"},
        {inspect, "cut " + shot + " --levelup 1 --name --replace", 2, "--name needs a value"},
        {inspect, "cut " + shot + " --levelup 1 --name --into pack", 2, "--name needs a value"},
        // Numbers and keys a case file or a recipe database cannot hold.
        {inspect, "decide " + arg("huge_level.json"), 2, "number overflow"},
        {inspect, "decide " + arg("long_level.json"), 2, "inventory[0].level is 9999999999, out of range"},
        {inspect, "decide " + arg("case.json") + " --db " + arg("dup_top.yaml"), 2, "line 4: duplicate key \"slots\""},
        {inspect, "decide " + arg("case.json") + " --db " + arg("dup_max.yaml"), 2,
         "duplicate key \"채찍\" in weapon_max_level"},
        {inspect, "decide " + arg("case.json") + " --db " + arg("nan.yaml"), 2, "generic_priority 빈책: expected a number"},
        {inspect, "decide " + arg("case.json") + " --db " + arg("inf.yaml"), 2, "generic_priority 빈책: expected a number"},
    };
#ifdef BRAKKEN_LAUNCHER_EXE
    cases.push_back({BRAKKEN_LAUNCHER_EXE, "--help", 0, "usage: brakken"});
    cases.push_back({BRAKKEN_LAUNCHER_EXE, "-h", 0, "usage: brakken"});
    cases.push_back({BRAKKEN_LAUNCHER_EXE, "abc", 2, "'abc'"});
#endif
#ifdef BRAKKEN_PLAY_EXE
    for (const Case& c : std::vector<Case>{
             {BRAKKEN_PLAY_EXE, "--help", 0, "usage: brakken-play"},
             {BRAKKEN_PLAY_EXE, "-h", 0, "usage: brakken-play"},
             {BRAKKEN_PLAY_EXE, "show out", 2, "'show'"},
             {BRAKKEN_PLAY_EXE, "table out --seeds 0x2", 2, "'0x2'"},
             {BRAKKEN_PLAY_EXE, "table out --seeds ' 2'", 2, "' 2'"},
             {BRAKKEN_PLAY_EXE, "table out --seeds 1e7", 2, "'1e7'"},
         })
        cases.push_back(c);
#endif

    const auto inputs_before = listing(root_ / "in");
    std::vector<std::string> rows{"| command | status | message |", "|---|---|---|"};
    for (const Case& c : cases) {
        SCOPED_TRACE(fs::path(c.program).filename().string() + " " + c.args);
        fs::path work;
        const Outcome r = run(c.program, c.args, work);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.status == 0) {
            EXPECT_NE(first_line(r.out).find(c.says), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(first_line(r.err).find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
        rows.push_back(row(c, r, first_line(c.status == 0 ? r.out : r.err), root_));
        EXPECT_EQ(listing(work), std::vector<std::string>{}) << "a file was written";
    }
    EXPECT_EQ(listing(root_ / "in"), inputs_before);
    for (const auto& row : rows) std::printf("%s\n", row.c_str());
}

// A wrong argument is followed by the program's usage, so the user sees what it takes.
TEST_F(CommandLine, WrongArgumentComesWithTheUsage) {
    std::vector<std::pair<std::string, std::string>> programs = {
        {BRAKKEN_AGENT_EXE, "abc"}, {BRAKKEN_CAPTURE_EXE, "x"}, {BRAKKEN_INSPECT_EXE, "paint"}, {BRAKKEN_SIM_EXE, "bogus"}};
#ifdef BRAKKEN_LAUNCHER_EXE
    programs.emplace_back(BRAKKEN_LAUNCHER_EXE, "abc");
#endif
#ifdef BRAKKEN_PLAY_EXE
    programs.emplace_back(BRAKKEN_PLAY_EXE, "show out");
#endif
    for (const auto& [program, args] : programs) {
        SCOPED_TRACE(program);
        fs::path work;
        const Outcome r = run(program, args, work);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: " + fs::path(program).filename().string()), std::string::npos) << r.err;
    }
}

// Shots saved with an upper-case ending are shots too.
TEST_F(CommandLine, CheckCountsShotsOfAnyCase) {
    fs::path work;
    const Outcome r = run(BRAKKEN_INSPECT_EXE, "check " + arg("session_upper"), work);
    EXPECT_EQ(r.status, 1) << r.err;  // a noise picture is no screen: one miss
    EXPECT_NE(r.out.find("1 pictures"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("etc: 0 of 1 recognised"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace brakken
