#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "core/tee.hpp"

namespace fs = std::filesystem;
using namespace brakken::core;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs in a scratch working directory and puts std::cout / std::cerr back afterwards.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("brakken_tee_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(dir_);
        fs::current_path(dir_);
        old_out_ = std::cout.rdbuf();
        old_err_ = std::cerr.rdbuf();
    }
    void TearDown() override {
        std::cout.rdbuf(old_out_);
        std::cerr.rdbuf(old_err_);
        close_logging();
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    fs::path old_cwd_, dir_;
    std::streambuf* old_out_ = nullptr;
    std::streambuf* old_err_ = nullptr;
};

}  // namespace

TEST(Tee, WritesToEveryStreamAndFlushes) {
    std::stringstream a, b;
    detail::Tee tee({a.rdbuf(), b.rdbuf()});
    std::ostream out(&tee);
    out << "한글 line" << 42 << '\n';
    EXPECT_EQ(a.str(), "한글 line42\n");
    EXPECT_EQ(b.str(), "한글 line42\n");
}

TEST_F(LoggingTest, EachLogFileGetsOnlyWhatFollowsIt) {
    std::stringstream console_out, console_err;
    set_console_streams(console_out.rdbuf(), console_err.rdbuf());

    const fs::path first = setup_logging();
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex(R"(run_\d{8}_\d{6}\.log)")));
    EXPECT_EQ(first.parent_path(), fs::path("logs"));
    say("  [중지] 첫 번째");
    std::cerr << "오류 줄\n";

    const std::string one = read_file(first);

    // Each run has a file of its own (the first stays where it is: Windows moves no open file).
    const fs::path second = setup_logging();
    say("두 번째");
    const std::string two = read_file(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(read_file(first), one);

    EXPECT_NE(one.find("[로그] " + first.string() + "\n"), std::string::npos);
    EXPECT_NE(one.find("  [중지] 첫 번째\n"), std::string::npos);
    EXPECT_NE(one.find("오류 줄\n"), std::string::npos);
    // The first log receives nothing more once the second is set up, and the second nothing before.
    EXPECT_EQ(two, "[로그] " + second.string() + "\n두 번째\n");
    // The console saw everything once, never the tee's own output twice.
    EXPECT_EQ(console_out.str(), "[로그] " + first.string() + "\n  [중지] 첫 번째\n[로그] " + second.string() + "\n두 번째\n");
    EXPECT_EQ(console_err.str(), "오류 줄\n");
}

// Two runs started within one second (two programs, or one program twice) each get a file of
// their own: the second name carries a suffix, and nothing of one run lands in the other's file.
TEST_F(LoggingTest, RunsStartedInTheSameSecondGetFilesOfTheirOwn) {
    set_console_streams(nullptr, nullptr);
    const fs::path first = setup_logging();
    say("첫 실행");
    const std::string stamp = first.stem().string().substr(4);  // after "run_"
    // A file of that second already made by another program.
    std::ofstream(first.parent_path() / ("run_" + stamp + "_2.log"), std::ios::binary) << "다른 프로그램\n";
    const fs::path second = setup_logging();
    say("둘째 실행");
    if (second.stem().string().substr(4, 15) != stamp) GTEST_SKIP() << "the clock passed a second between the calls";
    EXPECT_EQ(second.filename().string(), "run_" + stamp + "_3.log");
    EXPECT_EQ(read_file(first).find("둘째"), std::string::npos);
    EXPECT_EQ(read_file(first.parent_path() / ("run_" + stamp + "_2.log")), "다른 프로그램\n");
    EXPECT_NE(read_file(second).find("둘째 실행\n"), std::string::npos);
}

TEST_F(LoggingTest, WithoutConsoleTheFileIsTheOnlyStream) {
    set_console_streams(nullptr, nullptr);
    const fs::path path = setup_logging();
    say("콘솔 없음");
    EXPECT_NE(read_file(path).find("콘솔 없음\n"), std::string::npos);
}
