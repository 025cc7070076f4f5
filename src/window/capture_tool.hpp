#pragma once
// The capture tool: while a person plays, F9, F10 and F11 save the game's picture into one of
// three labelled folders, a shot is saved every few seconds anyway, and F12 ends the session.
// The record of every shot is written at the end, however the session ends. It never sends
// anything to the game.

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "window/vs_agent.hpp"

namespace brakken::window {

inline constexpr double AUTO_CAPTURE_INTERVAL = 5.0;  // 0 or less: no automatic shots
inline constexpr std::string_view OUTPUT_ROOT = "captures";
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> HOTKEYS{{
    {"f9", "pause"},
    {"f10", "levelup"},
    {"f11", "etc"},
}};
inline constexpr std::string_view QUIT_KEY = "f12";
inline constexpr std::string_view AUTO_CATEGORY = "auto";
// Every category in the order of the folders and of the closing summary.
inline constexpr std::array<std::string_view, 4> CATEGORIES{"pause", "levelup", "etc", "auto"};
inline constexpr double POLL_INTERVAL = 0.05;
inline constexpr std::string_view SESSION_RECORD = "session.json";

// The capture-tool form of the process's DPI awareness (per-monitor, else system aware, else
// nothing); made before any window is looked at.
void _enable_dpi_awareness();

// One saved shot as the record lists it.
struct CaptureEntry {
    std::string category;
    std::string file;  // relative to the run folder, with the system's own separator
    std::string time;  // local time right after the save, "%Y-%m-%dT%H:%M:%S"
};

using WallClock = std::function<std::chrono::system_clock::time_point()>;
using Print = std::function<void(std::string_view)>;

// What a session needs besides the desktop. Tests replace the wall clock and the console.
struct CaptureSetup {
    std::filesystem::path output_root = std::filesystem::path(std::string(OUTPUT_ROOT));
    double auto_interval = AUTO_CAPTURE_INTERVAL;
    WallClock wall = [] { return std::chrono::system_clock::now(); };
    Print print;  // empty: standard output, flushed per line
};

// Local time of `t` in strftime notation.
std::string local_time_text(std::chrono::system_clock::time_point t, const char* format);
// "{category}_{counter:04d}_{HHMMSS}_{milliseconds:03d}.png" for a shot taken at `t`.
std::string shot_file_name(std::string_view category, int counter, std::chrono::system_clock::time_point t);

// The four category folders of a run folder, and any missing parent; existing ones are fine.
// Throws std::filesystem::filesystem_error when one cannot be made.
void ensure_dirs(const std::filesystem::path& session_dir);

// Grabs the region, writes it as PNG into the category's folder and appends its entry to `log`.
// Returns the written file's path. Throws when the grab or the write fails.
std::filesystem::path save_shot(platform::ScreenGrabber& grabber, const CaptureRegion& region,
                                const std::filesystem::path& session_dir, std::string_view category, int counter,
                                std::vector<CaptureEntry>& log, const WallClock& wall);

// session.json: the run folder's name, the region, the number of shots and every shot in order.
// Returns the record's path. Throws std::runtime_error when it cannot be written.
std::filesystem::path write_log(const std::filesystem::path& session_dir, const std::vector<CaptureEntry>& log,
                                const CaptureRegion& region);

// The tool's whole session; returns the exit status (0, or 1 for a minimised game window).
// Ctrl+C ends the loop normally; any other error still writes the record and the summary, then
// passes on to the caller.
int capture_main(platform::Platform& platform, const CaptureSetup& setup = {});

}  // namespace brakken::window
