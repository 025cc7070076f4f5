/*
 * Takes screenshots while a person plays and leaves them in a run folder with a JSON record.
 * capture_main finds the window, fixes the region, makes the folders and then polls the keys,
 * handing each shot to save_shot. The log vector ties the rest together: save_shot appends to it
 * only after the PNG is written, and write_log and the closing summary learn of the shots from it
 * alone. An exception from the loop is held back until both have run, so an aborted session still
 * leaves its record.
 */
#include "window/capture_tool.hpp"

#include <algorithm>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/interrupt.hpp"
#include "core/paths.hpp"

namespace brakken::window {

void _enable_dpi_awareness() { platform::set_dpi_awareness_capture_form(); }

std::string local_time_text(std::chrono::system_clock::time_point t, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
#ifdef _WIN32
    // The two re-entrant conversions take their arguments in opposite order.
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
    char buf[64];
    // strftime returns 0 when the text does not fit the buffer, which makes the result an empty
    // string.
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string shot_file_name(std::string_view category, int counter, std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // to_time_t may round; the milliseconds are taken against the same whole second it names.
    const auto whole = system_clock::from_time_t(system_clock::to_time_t(t));
    auto micros = duration_cast<microseconds>(t - whole).count();
    // Had to_time_t rounded 56.789 s up to 57, the difference would be -211000; it becomes 0, so
    // the name reads 57 and 000 rather than a negative number. Without rounding it is 789000,
    // printed as 789.
    if (micros < 0) micros = 0;
    return fmt::format("{}_{:04d}_{}_{:03d}.png", category, counter, local_time_text(t, "%H%M%S"), micros / 1000);
}

void ensure_dirs(const std::filesystem::path& session_dir) {
    for (std::string_view category : CATEGORIES)
        std::filesystem::create_directories(session_dir / std::string(category));
}

std::filesystem::path save_shot(platform::ScreenGrabber& grabber, const CaptureRegion& region,
                                const std::filesystem::path& session_dir, std::string_view category, int counter,
                                std::vector<CaptureEntry>& log, const WallClock& wall) {
    // The matrix below wraps these pixels without copying them, so the view has to stay valid
    // until the PNG is written.
    const platform::ImageView view = grabber.grab(region);
    // The grabber's pixels are blue-green-red already; the spare fourth byte never reaches us.
    const cv::Mat picture(view.height, view.width, CV_8UC3, const_cast<std::uint8_t*>(view.data), view.stride);
    const std::string name = shot_file_name(category, counter, wall());
    const std::filesystem::path path = session_dir / std::string(category) / core::utf8_path(name);
    if (!core::write_png(path, picture)) throw std::runtime_error("cannot write " + core::path_utf8(path));
    // The separator is a wide character on Windows, hence the cast to char.
    const std::string relative = std::string(category) + static_cast<char>(std::filesystem::path::preferred_separator) + name;
    log.push_back({std::string(category), relative, local_time_text(wall(), "%Y-%m-%dT%H:%M:%S")});
    return path;
}

std::filesystem::path write_log(const std::filesystem::path& session_dir, const std::vector<CaptureEntry>& log,
                                const CaptureRegion& region) {
    using Json = nlohmann::ordered_json;
    // Made an array explicitly: a session without shots then records [] and not null.
    Json captures = Json::array();
    for (const auto& e : log) captures.push_back({{"category", e.category}, {"file", e.file}, {"time", e.time}});
    const Json record = {
        {"session_start", core::path_utf8(session_dir.filename())},
        {"region", {{"left", region.left}, {"top", region.top}, {"width", region.width}, {"height", region.height}}},
        {"capture_count", log.size()},
        {"captures", captures},
    };
    const std::filesystem::path path = session_dir / std::string(SESSION_RECORD);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << record.dump(2);
    // Flushed before the check, so that a failed write of buffered text shows in the stream's
    // state; a failed open is caught by the same check.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + core::path_utf8(path));
    return path;
}

namespace {

Print console_print() {
    return [](std::string_view line) { std::cout << line << std::endl; };
}

}  // namespace

// Both early returns come before ensure_dirs, so a start without a usable window leaves no folder
// behind. A window that is not found counts as a normal end (0).
int capture_main(platform::Platform& platform, const CaptureSetup& setup) {
    const Print print = setup.print ? setup.print : console_print();
    const std::string rule(52, '=');
    print(rule);
    print(" Vampire Survivors 에이전트 - Phase 0 캡처 모드");
    print(rule);

    print("\n[1] 게임 창을 찾는 중...");
    auto& ws = platform.windows();
    const auto win = find_game_window(ws);
    if (!win) {
        print(fmt::format("  '{}' 가 포함된 창을 찾지 못했습니다.", WINDOW_KEYWORD));
        print("  게임을 창모드로 실행한 뒤 다시 시도하세요.");
        return 0;
    }
    // Computed once: a window moved later is still shot at its old place.
    const CaptureRegion region = make_region(ws, *win);
    if (!describe_window(*win, region, print)) return 1;

    const std::filesystem::path session_dir =
        setup.output_root / local_time_text(setup.wall(), "%Y%m%d_%H%M%S");
    ensure_dirs(session_dir);
    print(fmt::format("\n[2] 저장 위치: {}", core::path_utf8(std::filesystem::absolute(session_dir))));

    print("\n[3] 준비 완료. 게임 창을 클릭해 포커스를 준 뒤 플레이하세요.");
    print("    F9  = 일시정지 화면 저장");
    print("    F10 = 레벨업 팝업 저장");
    print("    F11 = 기타 화면 저장");
    print("    F12 = 종료");
    const bool auto_on = setup.auto_interval > 0;
    if (auto_on) print(fmt::format("    (그 외 {:.0f}초마다 자동 캡처)", setup.auto_interval));
    print("");

    std::vector<CaptureEntry> log;
    // The keys are views of the constants in CATEGORIES, which live as long as the program.
    std::map<std::string_view, int> counters;
    for (std::string_view c : CATEGORIES) counters[c] = 0;
    // The first automatic shot comes one full interval after the start, not at once.
    double last_auto = core::now();
    std::set<std::string_view> held;
    std::exception_ptr error;
    try {
        // Opened inside the try block, so that a failure here also reaches the record and the
        // summary.
        const auto grabber = platform.open_grabber();
        for (;;) {
            // Asked before the shot keys: when both are down in one pass, the session ends without
            // that shot.
            if (platform.is_key_down(QUIT_KEY)) {
                print("\n종료합니다.");
                break;
            }
            for (const auto& [key, category] : HOTKEYS) {
                // A key seen up leaves the held set, which arms it for its next press.
                if (!platform.is_key_down(key)) {
                    held.erase(key);
                    continue;
                }
                if (held.count(key)) continue;  // one shot per press, however long it is held
                held.insert(key);
                const int n = ++counters[category];
                const auto path = save_shot(*grabber, region, session_dir, category, n, log, setup.wall);
                print(fmt::format("  [{}] 저장 -> {}", category, core::path_utf8(path.filename())));
            }
            if (auto_on && core::now() - last_auto >= setup.auto_interval) {
                // Set to the present time, not moved on by one interval: with 5 s and a pass
                // delayed to 17 s, one shot is taken instead of a burst to catch up. Hotkey shots
                // leave this timer alone.
                last_auto = core::now();
                const int n = ++counters[AUTO_CATEGORY];
                save_shot(*grabber, region, session_dir, AUTO_CATEGORY, n, log, setup.wall);
            }
            core::sleep(POLL_INTERVAL);
        }
    } catch (const core::Interrupted&) {
        core::clear_interrupt();
        print("\n중단되었습니다.");
    } catch (...) {
        // Kept for the rethrow at the end. Ctrl+C leaves it empty, so that way out returns 0.
        error = std::current_exception();
    }

    const auto record = write_log(session_dir, log, region);
    print(fmt::format("\n총 {}장 저장됨", log.size()));
    // Counted from the saved shots: a shot whose save failed raised its counter but is no file.
    for (std::string_view c : CATEGORIES) {
        const auto saved = std::count_if(log.begin(), log.end(), [&](const CaptureEntry& e) { return e.category == c; });
        if (saved != 0) print(fmt::format("  {}: {}장", c, saved));
    }
    print(fmt::format("기록: {}", core::path_utf8(std::filesystem::absolute(record))));
    if (error) std::rethrow_exception(error);
    return 0;
}

}  // namespace brakken::window
