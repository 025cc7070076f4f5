#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/interrupt.hpp"
#include "core/paths.hpp"
#include "platform/fake/fake_platform.hpp"
#include "window/capture_tool.hpp"

using namespace brakken;
using platform::Region;
using platform::fake::FakePlatform;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// 2025-12-15 11:02:03 UTC.
constexpr std::int64_t BASE_EPOCH = 1765796523;

// Local time is UTC for these tests, so the names of folders and files are known.
void use_utc() {
#ifdef _WIN32
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    ::setenv("TZ", "UTC", 1);
    ::tzset();
#endif
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A session on the fake desktop with the test clock. Keys are scripted as intervals of test
// time after the start; the wall clock runs with the test clock from BASE_EPOCH, in UTC.
struct CaptureSession : ::testing::Test {
    struct Hold {
        std::string key;
        double from;
        double to;
    };

    fs::path root = fs::temp_directory_path() / ("brakken_capture_" + std::to_string(std::random_device{}()));
    FakePlatform fake;
    core::TestClock clock{1000.0};
    std::vector<Hold> holds;
    std::vector<std::string> lines;
    std::function<void(double)> at_time;
    double start = 1000.0;  // test time at which the running session started

    void SetUp() override {
        use_utc();
        fs::remove_all(root);
        clock.on_sleep = [this](double t) {
            const double since = t - start;
            fake.human_keys.clear();
            for (const auto& h : holds)
                if (since >= h.from && since < h.to) fake.human_keys.insert(h.key);
            if (at_time) at_time(since);
        };
        // Each grab shows a different picture, so a file can be traced to its grab.
        fake.frame_source = [this](const Region& r) {
            cv::Mat m(r.height, r.width, CV_8UC3, cv::Scalar(10, 20 + fake.grabs, 200));
            return m;
        };
    }
    void TearDown() override { fs::remove_all(root); }

    int run(double auto_interval = 5.0) {
        core::ScopedClock scoped(clock);
        start = clock.now();
        window::CaptureSetup setup;
        setup.output_root = root / "captures";
        setup.auto_interval = auto_interval;
        setup.wall = [this] {
            const auto ms = static_cast<std::int64_t>((clock.now() - start) * 1000.0);
            return std::chrono::system_clock::time_point(std::chrono::seconds(BASE_EPOCH) + std::chrono::milliseconds(ms));
        };
        setup.print = [this](std::string_view line) {
            // Lines may start with a line break (an empty line before them).
            std::string text(line);
            std::size_t from = 0;
            for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
                lines.push_back(text.substr(from, nl - from));
            lines.push_back(text.substr(from));
        };
        return window::capture_main(fake, setup);
    }

    fs::path session() const { return root / "captures" / "20251215_110203"; }
    Json record() const { return Json::parse(slurp(session() / "session.json")); }
};

const std::vector<std::string> HEADER = {
    "====================================================",
    " Vampire Survivors 에이전트 - Phase 0 캡처 모드",
    "====================================================",
    "",
    "[1] 게임 창을 찾는 중...",
};

std::vector<std::string> head(const std::vector<std::string>& v, std::size_t n) {
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

}  // namespace

TEST(CaptureNames, ShotFileNameAndLocalTimes) {
    use_utc();
    const auto t = std::chrono::system_clock::time_point(std::chrono::seconds(BASE_EPOCH) + std::chrono::microseconds(45999));
    EXPECT_EQ(window::shot_file_name("pause", 7, t), "pause_0007_110203_045.png");
    EXPECT_EQ(window::shot_file_name("auto", 12345, t), "auto_12345_110203_045.png");
    EXPECT_EQ(window::local_time_text(t, "%Y%m%d_%H%M%S"), "20251215_110203");
    EXPECT_EQ(window::local_time_text(t, "%Y-%m-%dT%H:%M:%S"), "2025-12-15T11:02:03");
}

TEST_F(CaptureSession, HotkeysOncePerPressAutoEveryFiveSecondsAndTheRecord) {
    fake.add_window("Vampire Survivors", Region{-1600, 30, 1600, 900}, 1616, 939, 77);
    holds = {
        {"f9", 1.0, 3.0},                       // held two seconds: one shot
        {"f9", 3.5, 3.7}, {"f9", 4.2, 4.4},     // two more presses
        {"f9", 6.0, 6.2}, {"f10", 6.0, 6.2},    // both in the same pass
        {"f11", 7.0, 7.1},
        {"f12", 12.0, 99.0},
    };
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(head(lines, 5), HEADER);
    const std::string session_abs = fs::absolute(session()).string();
    const std::vector<std::string> middle = {
        "  제목       : Vampire Survivors",
        "  창 전체    : 1616 x 939  (제목표시줄·테두리 포함)",
        "  캡처 영역  : 1600 x 900  @ x=-1600, y=30",
        "",
        "[2] 저장 위치: " + session_abs,
        "",
        "[3] 준비 완료. 게임 창을 클릭해 포커스를 준 뒤 플레이하세요.",
        "    F9  = 일시정지 화면 저장",
        "    F10 = 레벨업 팝업 저장",
        "    F11 = 기타 화면 저장",
        "    F12 = 종료",
        "    (그 외 5초마다 자동 캡처)",
        "",
    };
    ASSERT_GE(lines.size(), 5 + middle.size() + 9);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 5 + static_cast<std::ptrdiff_t>(middle.size())), middle);
    const std::vector<std::string> shots(lines.begin() + 5 + static_cast<std::ptrdiff_t>(middle.size()), lines.end() - 9);
    const std::vector<std::string> patterns = {
        R"(  \[pause\] 저장 -> pause_0001_110204_\d{3}\.png)",
        R"(  \[pause\] 저장 -> pause_0002_110206_\d{3}\.png)",
        R"(  \[pause\] 저장 -> pause_0003_110207_\d{3}\.png)",
        R"(  \[pause\] 저장 -> pause_0004_110209_\d{3}\.png)",
        R"(  \[levelup\] 저장 -> levelup_0001_110209_\d{3}\.png)",
        R"(  \[etc\] 저장 -> etc_0001_110210_\d{3}\.png)",
    };
    ASSERT_EQ(shots.size(), patterns.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(std::regex_match(shots[i], std::regex(patterns[i]))) << shots[i];
    EXPECT_EQ(std::vector<std::string>(lines.end() - 9, lines.end()),
              (std::vector<std::string>{"", "종료합니다.", "", "총 8장 저장됨", "  pause: 4장", "  levelup: 1장", "  etc: 1장",
                                        "  auto: 2장", "기록: " + fs::absolute(session() / "session.json").string()}));

    // Every folder made, shots where they belong; auto shots at about 5 s and 10 s.
    EXPECT_EQ(files_in(session() / "pause").size(), 4u);
    EXPECT_EQ(files_in(session() / "levelup").size(), 1u);
    EXPECT_EQ(files_in(session() / "etc").size(), 1u);
    const auto autos = files_in(session() / "auto");
    ASSERT_EQ(autos.size(), 2u);
    EXPECT_TRUE(std::regex_match(autos[0], std::regex(R"(auto_0001_110208_\d{3}\.png)"))) << autos[0];
    EXPECT_TRUE(std::regex_match(autos[1], std::regex(R"(auto_0002_110213_\d{3}\.png)"))) << autos[1];

    // The record: keys in order, two-blank indent, entries in the order of saving.
    const std::string text = slurp(session() / "session.json");
    EXPECT_EQ(text.rfind("{\n  \"session_start\": \"20251215_110203\",\n  \"region\": {\n    \"left\": -1600,", 0), 0u) << text;
    const Json j = record();
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"session_start", "region", "capture_count", "captures"}));
    EXPECT_EQ(j["region"], Json::parse(R"({"left": -1600, "top": 30, "width": 1600, "height": 900})"));
    EXPECT_EQ(j["capture_count"], 8);
    std::vector<std::string> order;
    for (const auto& c : j["captures"]) {
        std::vector<std::string> ck;
        for (const auto& [k, v] : c.items()) ck.push_back(k);
        EXPECT_EQ(ck, (std::vector<std::string>{"category", "file", "time"}));
        // The category's folder and the file's name, joined by the system's separator (a
        // backslash on Windows), which the path library splits again.
        const std::string file = c["file"];
        const fs::path relative = core::utf8_path(file);
        EXPECT_EQ(core::path_utf8(relative.parent_path()), c["category"].get<std::string>()) << file;
        EXPECT_EQ(file, c["category"].get<std::string>() + static_cast<char>(fs::path::preferred_separator) +
                            core::path_utf8(relative.filename()));
        EXPECT_TRUE(fs::is_regular_file(session() / relative)) << file;
        EXPECT_TRUE(std::regex_match(c["time"].get<std::string>(), std::regex(R"(2025-12-15T11:02:\d\d)")));
        order.push_back(c["category"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"pause", "pause", "pause", "auto", "pause", "levelup", "etc", "auto"}));
    EXPECT_EQ(j["captures"][0]["time"], "2025-12-15T11:02:04");

    // The picture is the grab itself, colours as captured.
    const auto first = core::read_image(session() / j["captures"][0]["file"].get<std::string>());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), cv::Size(1600, 900));
    EXPECT_EQ(first->at<cv::Vec3b>(450, 800), cv::Vec3b(10, 21, 200));
    EXPECT_EQ(fake.grabbers_open, 0);
    EXPECT_TRUE(fake.events.empty());  // nothing is ever sent to the game
}

TEST_F(CaptureSession, QuitAtOnceLeavesAnEmptyRecordAndOnlyTheTotal) {
    fake.add_window("Vampire Survivors", Region{0, 0, 1600, 900}, 1616, 939, 77);
    holds = {{"f12", 0.0, 99.0}};
    fake.human_keys.insert("f12");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"종료합니다.", "", "총 0장 저장됨",
                                        "기록: " + fs::absolute(session() / "session.json").string()}));
    const Json j = record();
    EXPECT_EQ(j["capture_count"], 0);
    EXPECT_EQ(j["captures"], Json::array());
    for (const char* folder : {"pause", "levelup", "etc", "auto"}) EXPECT_TRUE(fs::is_directory(session() / folder)) << folder;
}

TEST_F(CaptureSession, NoWindowOrMinimisedWindowMakesNoFolder) {
    // No window with the keyword: two lines, a normal end.
    fake.add_window("Notepad", Region{0, 0, 800, 600});
    EXPECT_EQ(run(), 0);
    std::vector<std::string> want = HEADER;
    want.insert(want.end(), {"  'Vampire' 가 포함된 창을 찾지 못했습니다.", "  게임을 창모드로 실행한 뒤 다시 시도하세요."});
    EXPECT_EQ(lines, want);
    EXPECT_FALSE(fs::exists(root / "captures"));

    // Minimised: the description, the minimised line, status 1.
    lines.clear();
    fake.add_window("Vampire Survivors", Region{0, 0, 0, 0}, 160, 28, 77);
    EXPECT_EQ(run(), 1);
    want = HEADER;
    want.insert(want.end(), {"  제목       : Vampire Survivors", "  창 전체    : 160 x 28  (제목표시줄·테두리 포함)",
                             "  캡처 영역  : 0 x 0  @ x=0, y=0",
                             "  [오류] 게임 창이 최소화된 상태입니다. 창을 복원한 뒤 다시 실행하세요."});
    EXPECT_EQ(lines, want);
    EXPECT_FALSE(fs::exists(root / "captures"));
    EXPECT_EQ(fake.grabs, 0);
}

TEST_F(CaptureSession, CtrlCAndErrorsStillWriteTheRecord) {
    fake.add_window("Vampire Survivors", Region{0, 0, 1600, 900}, 1616, 939, 77);
    holds = {{"f10", 1.0, 1.1}};
    at_time = [](double since) {
        if (since >= 2.0) core::request_interrupt();
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"", "중단되었습니다.", "", "총 1장 저장됨", "  levelup: 1장",
                                        "기록: " + fs::absolute(session() / "session.json").string()}));
    EXPECT_EQ(record()["capture_count"], 1);
    EXPECT_FALSE(core::interrupt_requested());

    // A grab that fails in the loop: the record and the summary, then the error goes on.
    fs::remove_all(root);
    lines.clear();
    at_time = nullptr;
    holds = {{"f9", 1.0, 1.1}, {"f11", 2.0, 2.1}};
    fake.frame_source = [shots = 0](const Region& r) mutable {
        if (++shots >= 2) return cv::Mat(10, 10, CV_8UC3);  // not the region's size: the grab throws
        return cv::Mat(r.height, r.width, CV_8UC3, cv::Scalar(1, 2, 3));
    };
    EXPECT_THROW(run(), platform::PlatformError);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"", "총 1장 저장됨", "  pause: 1장",
                                        "기록: " + fs::absolute(session() / "session.json").string()}));
    EXPECT_EQ(record()["capture_count"], 1);
    EXPECT_EQ(record()["captures"][0]["category"], "pause");
}

TEST_F(CaptureSession, NoAutomaticShotsWhenTheIntervalIsZero) {
    fake.add_window("Vampire Survivors", Region{0, 0, 1600, 900}, 1616, 939, 77);
    holds = {{"f12", 12.0, 99.0}};
    ASSERT_EQ(run(0.0), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    (그 외 5초마다 자동 캡처)"), 0);
    EXPECT_EQ(lines[15], "    F12 = 종료");
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], "");
    EXPECT_EQ(lines[18], "종료합니다.");
    EXPECT_TRUE(files_in(session() / "auto").empty());
}
