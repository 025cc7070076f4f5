// brakken-capture, the real program, against the stand-in game window: hotkeys pressed through
// the X server, shots read back from disk.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/image_io.hpp"
#include "e2e/e2e_support.hpp"
#include "platform/testkit/pattern.hpp"
#include "platform/testkit/wait.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "platform/x11/x11_platform.hpp"
#include "window/capture_tool.hpp"

namespace brakken::e2e {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

std::vector<fs::path> sessions(const ScratchDir& scratch) {
    std::vector<fs::path> out;
    // The tool makes this folder when it starts a session. Iterating over a missing folder would
    // throw, so a run that saved nothing gives an empty list instead.
    const auto root = scratch.path() / "captures";
    if (!fs::is_directory(root)) return out;
    for (const auto& e : fs::directory_iterator(root)) out.push_back(e.path());
    return out;
}

// Throws when dir does not exist, so a missing category folder fails the test. Directory order is
// unspecified; sorting by name puts shots in the order they were numbered, since the numbers are
// padded with zeros.
std::vector<std::string> pngs(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Blocks for the hold plus 0.3 s. The pause after the release separates two taps of one key, which
// would otherwise look like a single long press to a tool that polls.
void tap(platform::Input& in, const char* key, double hold) {
    in.key_down(key);
    std::this_thread::sleep_for(std::chrono::duration<double>(hold));
    in.key_up(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several polls see it up
}

// Compares a grid of points, not each pixel: a 1600x900 picture gives 129 rows by 320 columns,
// 41,280 points. Coordinates count from the picture's own corner, so a capture that is shifted or
// includes the window frame is compared with the wrong pattern points. The size is not judged
// here, and the picture must hold three 8-bit channels.
bool shows_pattern(const cv::Mat& bgr) {
    for (int y = 0; y < bgr.rows; y += 7)
        for (int x = 0; x < bgr.cols; x += 5) {
            const auto& p = bgr.at<cv::Vec3b>(y, x);
            if (!(testkit::Bgr{p[0], p[1], p[2]} == testkit::pattern_at(x, y))) return false;
        }
    return true;
}

using Capture = OnDisplay;

TEST_F(Capture, HotkeysSaveOncePerPressAutoEveryFiveSecondsAndF12Ends) {
    StandIn game(scratch);
    auto plat = platform::open_native_platform();
    // Taken before the launch, so the 11.5 s below include the tool's startup.
    const auto started = Clock::now();
    Program tool(scratch, BRAKKEN_CAPTURE_EXE, {});
    // This is the last line of the banner; keys pressed before it could come before the tool is
    // listening.
    ASSERT_TRUE(tool.wait_for_output("    (그 외 5초마다 자동 캡처)", 10.0)) << tool.output_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto& in = plat->input();
    // The pause and the four taps take 0.3 + 1.8 + 3 x 0.45 = 3.45 s, which puts the presses ahead
    // of the first automatic shot.
    tap(in, "f9", 1.5);  // held through the server's autorepeat: still one shot
    tap(in, "f9", 0.15);
    tap(in, "f10", 0.15);
    tap(in, "f11", 0.15);
    // Two automatic shots are due at about 5 s and 10 s.
    std::this_thread::sleep_until(started + std::chrono::milliseconds(11500));
    // F12 stays down until the tool exits or 10 s pass, so a slow poll cannot miss it. It is
    // released before the status is asserted, because a failed ASSERT leaves the test at once and
    // would leave the key down on the display.
    in.key_down("f12");
    const auto status = tool.process().wait_exit(10.0);
    in.key_up("f12");
    ASSERT_EQ(status, 0) << tool.output_text();

    const auto found = sessions(scratch);
    ASSERT_EQ(found.size(), 1u);
    const fs::path session = found[0];
    EXPECT_TRUE(std::regex_match(session.filename().string(), std::regex(R"(\d{8}_\d{6})")));
    const auto lines = tool.output_lines();
    // Literal lines and patterns are mixed here: an entry with a backslash is a regular
    // expression, and the others are compared as they stand, brackets included. Automatic shots
    // print no line of their own, so four save lines go with a total of 2 + 1 + 1 + 2 = 6.
    const std::vector<std::string> expected = {
        "====================================================",
        " Vampire Survivors 에이전트 - Phase 0 캡처 모드",
        "====================================================",
        "",
        "[1] 게임 창을 찾는 중...",
        "  제목       : Vampire Survivors",
        R"(  창 전체    : \d+ x \d+  \(제목표시줄·테두리 포함\))",
        R"(  캡처 영역  : 1600 x 900  @ x=-?\d+, y=-?\d+)",
        "",
        "[2] 저장 위치: " + fs::absolute(session).string(),
        "",
        "[3] 준비 완료. 게임 창을 클릭해 포커스를 준 뒤 플레이하세요.",
        "    F9  = 일시정지 화면 저장",
        "    F10 = 레벨업 팝업 저장",
        "    F11 = 기타 화면 저장",
        "    F12 = 종료",
        "    (그 외 5초마다 자동 캡처)",
        "",
        R"(  \[pause\] 저장 -> pause_0001_\d{6}_\d{3}\.png)",
        R"(  \[pause\] 저장 -> pause_0002_\d{6}_\d{3}\.png)",
        R"(  \[levelup\] 저장 -> levelup_0001_\d{6}_\d{3}\.png)",
        R"(  \[etc\] 저장 -> etc_0001_\d{6}_\d{3}\.png)",
        "",
        "종료합니다.",
        "",
        "총 6장 저장됨",
        "  pause: 2장",
        "  levelup: 1장",
        "  etc: 1장",
        "  auto: 2장",
        "기록: " + fs::absolute(session / "session.json").string(),
    };
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size()) << tool.output_text();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A literal entry must not contain a backslash, or it would be matched as a pattern.
        const bool plain = expected[i].find('\\') == std::string::npos;
        if (plain) EXPECT_EQ(lines[i], expected[i]) << i;
        else EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << i << ": " << lines[i];
    }

    EXPECT_EQ(pngs(session / "pause").size(), 2u);
    EXPECT_EQ(pngs(session / "levelup").size(), 1u);
    EXPECT_EQ(pngs(session / "etc").size(), 1u);
    const auto autos = pngs(session / "auto");
    ASSERT_EQ(autos.size(), 2u);
    EXPECT_EQ(autos[0].substr(0, 10), "auto_0001_");
    EXPECT_EQ(autos[1].substr(0, 10), "auto_0002_");

    // The record, keys in order, and every shot is the game's client area pixel for pixel.
    std::ifstream record_in(session / "session.json");
    // ordered_json keeps the keys as the file has them; the default json type would sort them, and
    // the check of their order would prove nothing.
    const Json record = Json::parse(record_in);
    std::vector<std::string> keys;
    for (const auto& [k, v] : record.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"session_start", "region", "capture_count", "captures"}));
    EXPECT_EQ(record["session_start"], session.filename().string());
    EXPECT_EQ(record["region"]["width"], 1600);
    EXPECT_EQ(record["region"]["height"], 900);
    EXPECT_EQ(record["capture_count"], 6);
    std::vector<std::string> order;
    for (const auto& c : record["captures"]) {
        order.push_back(c["category"]);
        // The file entry is a path relative to the session folder, and reading it back from disk
        // checks the saved PNG and its record together.
        const auto picture = core::read_image(session / c["file"].get<std::string>());
        // Stops the test before an unreadable picture is dereferenced.
        ASSERT_TRUE(picture) << c["file"];
        EXPECT_TRUE(shows_pattern(*picture)) << c["file"];
    }
    // Auto shots fall between the presses at about 5 s, and once more at about 10 s.
    EXPECT_EQ(std::count(order.begin(), order.end(), "auto"), 2);
    EXPECT_EQ(order.back(), "auto");
}

TEST_F(Capture, CtrlCStillWritesTheRecord) {
    StandIn game(scratch);
    auto plat = platform::open_native_platform();
    Program tool(scratch, BRAKKEN_CAPTURE_EXE, {});
    ASSERT_TRUE(tool.wait_for_output("    (그 외 5초마다 자동 캡처)", 10.0)) << tool.output_text();
    tap(plat->input(), "f11", 0.15);
    // The signal is sent once the shot is reported as saved. The whole test is meant to end before
    // the first automatic shot at about 5 s, which would raise the total above 1.
    ASSERT_TRUE(tool.wait_for_output("  [etc] 저장 -> etc_0001_", 5.0)) << tool.output_text();
    tool.process().signal(SIGINT);
    ASSERT_EQ(tool.process().wait_exit(10.0), 0) << tool.output_text();

    const auto lines = tool.output_lines();
    // The summary is indexed from the end, so the check does not depend on the length of the
    // banner; this keeps size - 5 in range.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[lines.size() - 5], "중단되었습니다.");
    EXPECT_EQ(lines[lines.size() - 3], "총 1장 저장됨");
    EXPECT_EQ(lines[lines.size() - 2], "  etc: 1장");
    const auto found = sessions(scratch);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(lines.back(), "기록: " + fs::absolute(found[0] / "session.json").string());
    std::ifstream record_in(found[0] / "session.json");
    const Json record = Json::parse(record_in);
    EXPECT_EQ(record["capture_count"], 1);
    EXPECT_EQ(record["captures"][0]["category"], "etc");
}

TEST_F(Capture, NoGameWindowEndsNormallyAndMakesNothing) {
    Decoys decoys(scratch);  // titled like the game, but too thin or never shown
    Program tool(scratch, BRAKKEN_CAPTURE_EXE, {});
    ASSERT_EQ(tool.process().wait_exit(10.0), 0);
    // The whole output is compared, so an extra line such as a save location would fail the test
    // too.
    EXPECT_EQ(tool.output_lines(), (std::vector<std::string>{
                                       "====================================================",
                                       " Vampire Survivors 에이전트 - Phase 0 캡처 모드",
                                       "====================================================",
                                       "",
                                       "[1] 게임 창을 찾는 중...",
                                       "  'Vampire' 가 포함된 창을 찾지 못했습니다.",
                                       "  게임을 창모드로 실행한 뒤 다시 시도하세요.",
                                   }));
    EXPECT_FALSE(fs::exists(scratch.path() / "captures"));
}

// No game window is started. A search without one ends with status 0, as the test above shows, so
// status 2 tells the refusal apart from a failed search.
TEST_F(Capture, AnArgumentIsRefusedOnOneLineBeforeTheUsage) {
    Program tool(scratch, BRAKKEN_CAPTURE_EXE, {"captures"});
    ASSERT_EQ(tool.process().wait_exit(10.0), 2);
    const auto lines = tool.output_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[오류] brakken-capture는 인자를 받지 않습니다: 'captures'");
    EXPECT_EQ(lines[1], "usage: brakken-capture");
    EXPECT_FALSE(fs::exists(scratch.path() / "captures"));
}

// The real X11 desktop, with the game minimised by its window manager right after the search
// found it: the client area the backend reports then is 0 x 0.
class MinimisedAfterSearch final : public platform::Platform, public platform::WindowSystem {
public:
    // Keeps references, so the real platform and the test display must outlive this object.
    MinimisedAfterSearch(platform::Platform& real, testkit::TestDisplay& x, WindowId game)
        : real_(real), x_(x), game_(game) {}
    // Returning itself routes window calls through this class, where list_windows is the one that
    // adds behaviour; the others are passed on.
    platform::WindowSystem& windows() override { return *this; }
    platform::Input& input() override { return real_.input(); }
    std::unique_ptr<platform::ScreenGrabber> open_grabber() override { return real_.open_grabber(); }
    std::unique_ptr<platform::KeyboardHook> open_keyboard_hook() override { return real_.open_keyboard_hook(); }
    bool is_key_down(std::string_view key) override { return real_.is_key_down(key); }

    // The order matters: the list is taken while the game is still shown, because the backend
    // stops listing it once it is minimised. Minimising happens asynchronously, so the call waits
    // up to 5 s for the width to become 0 before the caller can go on to ask for the region. If
    // that wait runs out, the test's 0 x 0 check fails.
    std::vector<platform::WindowEntry> list_windows() override {
        auto list = real_.windows().list_windows();
        x_.iconify(game_);
        testkit::wait_until([&] { return real_.windows().client_region(game_).width == 0; }, 5.0);
        return list;
    }
    std::optional<std::uint64_t> owner_pid(platform::WindowHandle w) override { return real_.windows().owner_pid(w); }
    std::uint64_t current_pid() override { return real_.windows().current_pid(); }
    // Passed on unchanged, so the 0 x 0 the tool sees comes from the real X11 backend.
    platform::Region client_region(platform::WindowHandle w) override { return real_.windows().client_region(w); }
    void restore(platform::WindowHandle w) override { real_.windows().restore(w); }
    void set_foreground(platform::WindowHandle w) override { real_.windows().set_foreground(w); }
    platform::WindowHandle foreground() override { return real_.windows().foreground(); }

private:
    platform::Platform& real_;
    testkit::TestDisplay& x_;
    WindowId game_;
};

TEST(CaptureWithWindowManager, MinimisedGameWindow) {
    // A private X server, because minimising needs a window manager and the display in the
    // environment may have none. Declared first, it is destroyed last, after the windows and
    // connections that use it.
    testkit::XvfbServer server;
    testkit::OpenboxManager openbox(server.display());
    ScratchDir scratch;
    StandIn::Options options;
    // Without this the window would open on the display from the environment, not on the private
    // server.
    options.display = server.display();
    StandIn game(scratch, options);
    testkit::TestDisplay x(server.display());
    auto real = platform::open_x11_platform(server.display());
    // The manager needs a moment to frame and show the window. The search goes through the real
    // platform, which does not minimise what it finds.
    ASSERT_TRUE(testkit::wait_until([&] { return window::find_game_window(real->windows()).has_value(); }));

    // Found, then minimised: the description, the minimised line, status 1, no folder.
    MinimisedAfterSearch plat(*real, x, game.window());
    std::vector<std::string> lines;
    // capture_main runs inside the test process here, so the wrapped platform can be passed in and
    // the printed lines are collected without a file.
    window::CaptureSetup setup;
    setup.output_root = scratch.path() / "captures";
    // Copies the text into a string, as a string_view need not stay valid after the call.
    setup.print = [&](std::string_view line) { lines.emplace_back(line); };
    EXPECT_EQ(window::capture_main(plat, setup), 1);
    ASSERT_GE(lines.size(), 4u);
    // The position is left open, since it has no meaning for a client area without a size.
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex(R"(  캡처 영역  : 0 x 0  @ x=-?\d+, y=-?\d+)")))
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "  [오류] 게임 창이 최소화된 상태입니다. 창을 복원한 뒤 다시 실행하세요.");
    EXPECT_FALSE(fs::exists(scratch.path() / "captures"));

    // Minimised before the tool starts: the X11 desktop lists only windows that are shown, so
    // the program does not find the game at all and says so.
    ASSERT_TRUE(testkit::wait_until([&] { return real->windows().client_region(game.window()).width == 0; }));
    // ChildProcess is used directly because Program passes no environment of its own, and this
    // tool has to be pointed at the private server.
    testkit::LaunchOptions launch{scratch.path(), {{"DISPLAY", server.display()}}, scratch.path() / "capture.out"};
    testkit::ChildProcess tool({BRAKKEN_CAPTURE_EXE}, launch);
    // Status 0, unlike the 1 above: finding no window is a normal end, while finding a minimised
    // one is an error.
    ASSERT_EQ(tool.wait_exit(10.0), 0);
    const auto out = read_lines(scratch.path() / "capture.out");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "  게임을 창모드로 실행한 뒤 다시 시도하세요.");
    EXPECT_FALSE(fs::exists(scratch.path() / "captures"));
}

}  // namespace
}  // namespace brakken::e2e
