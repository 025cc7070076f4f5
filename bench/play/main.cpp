// brakken-play: whole runs of the simulated game in this process, at full speed on the test clock.
//
//   brakken-play table OUT [--seeds N] [--first-seed S] [--stage-seconds S] [--players Brakken,random,still]
//       Brakken and the two baselines on the same seeds; OUT/play_table.md and OUT/play_chart.png.
//   brakken-play demo OUT [--seed N] [--stage-seconds S]
//       one run by Brakken with a progress line; a new folder in OUT with the run log, the
//       contact sheet of its moments, every level-up's options, the chart of HP and level, and
//       a summary.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <opencv2/imgcodecs.hpp>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/paths.hpp"
#include "core/tee.hpp"
#include "decision/recipe_db.hpp"
#include "platform/arguments.hpp"
#include "play/demo_report.hpp"
#include "play/play_args.hpp"
#include "play/play_report.hpp"
#include "play/play_session.hpp"
#include "play/report_files.hpp"

namespace fs = std::filesystem;
using namespace brakken;

namespace {

using play::write_file;
using play::write_png;

// The agent's lines go to the run logs only; the terminal keeps the progress lines.
void logs_only() {
    core::remember_console_streams();
    core::set_console_streams(nullptr, nullptr);
}

int table(const play::PlayArgs& args) {
    fs::create_directories(args.out);
    const fs::path out = fs::absolute(args.out);
    fs::current_path(out);
    logs_only();
    std::vector<play::PlayRecord> records;
    for (int i = 0; i < args.seeds; ++i) {
        const std::uint64_t seed = args.first_seed + static_cast<std::uint64_t>(i);
        for (play::Player p : args.players) {
            play::PlayRecord r = play::play_one({.seed = seed, .player = p, .stage_seconds = args.stage_seconds});
            std::fprintf(stderr, "seed %llu %-8s survival %6.1f s  level %2d  kills %5d  chests %d  evolutions %d  %s\n",
                         static_cast<unsigned long long>(seed), play::player_name(p), r.survival, r.level, r.kills,
                         r.chests, r.evolutions, !r.run_started ? "no run" : r.cleared ? "cleared" : "");
            if (p == play::Player::Brakken) {
                std::string lines;
                for (const std::string& l : r.worker_lines) lines += l + "\n";
                fs::create_directories(out / "logs");
                write_file(out / "logs" / fmt::format("worker_seed{}.log", seed), lines);
            }
            records.push_back(std::move(r));
        }
    }
    const std::string md = play::markdown_table(records, args.stage_seconds);
    write_file(out / "play_table.md", md);
    write_png(out / "play_chart.png", play::play_chart(records, args.stage_seconds));
    std::fprintf(stdout, "%s\nwritten: %s, %s\n", md.c_str(), (out / "play_table.md").c_str(),
                 (out / "play_chart.png").c_str());
    return 0;
}

int demo(const play::PlayArgs& args) {
    const fs::path folder = fs::absolute(args.out) / ("demo_" + core::local_stamp());
    fs::create_directories(folder);
    fs::current_path(folder);
    logs_only();
    std::fprintf(stderr, "Brakken plays one run of the simulated game (seed %llu, stage of %g s) at full speed.\n",
                 static_cast<unsigned long long>(args.first_seed), args.stage_seconds);
    play::PlayWatch watch;
    watch.keep_moments = true;
    // On a terminal one line that keeps changing; in a CI log a line every half minute of game time.
#ifdef _WIN32
    const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
    const bool terminal = isatty(fileno(stderr)) != 0;
#endif
    watch.on_sample = [terminal](const play::Sample& s) {
        const int t = static_cast<int>(s.run_time);
        if (!terminal && t % 30 != 0) return;
        std::fprintf(stderr, "%s  game time %02d:%02d  level %3d  HP %3.0f%%  kills %6d %s", terminal ? "\r" : "",
                     t / 60, t % 60, s.level, s.hp * 100.0, s.kills, terminal ? "" : "\n");
        std::fflush(stderr);
    };
    const play::PlayRecord r =
        play::play_one({.seed = args.first_seed, .player = play::Player::Brakken, .stage_seconds = args.stage_seconds},
                       watch);
    if (terminal) std::fprintf(stderr, "\n");
    const std::string summary = play::write_demo_report(folder, r);
    std::string files;
    for (const std::string& f : play::DEMO_FILES) files += f + ", ";
    std::fprintf(stdout, "%sdemo folder: %s\n  %slogs/ (the run log)\n", summary.c_str(), folder.c_str(), files.c_str());
    return r.run_started ? 0 : 1;
}

constexpr const char* USAGE =
    "usage: brakken-play table OUT [--seeds N] [--first-seed S] [--stage-seconds S] [--players Brakken,random,still]\n"
    "         Brakken and two baselines on the same seeds: OUT/play_table.md and OUT/play_chart.png\n"
    "       brakken-play demo OUT [--seed N] [--stage-seconds S]\n"
    "         one run by Brakken: a new folder in OUT with its log, a contact sheet and a chart\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> given = platform::program_arguments(argc, argv);
    if (std::any_of(given.begin(), given.end(), [](const std::string& a) { return a == "-h" || a == "--help"; })) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const play::PlayArgs args = play::parse_play_args(given);
    if (args.error) {
        std::fprintf(stderr, "brakken-play: %s\n%s", args.error->c_str(), USAGE);
        return 2;
    }
    try {
        // Both commands work inside their output folder: a data folder named relative to where the
        // program was started is pinned before that.
        core::set_data_dir_override(fs::absolute(core::data_dir()));
        // Without its recipe database Brakken's worker would fail every run five times over and
        // leave a table of empty rows; one line before anything is written says it instead.
        const bool brakken_plays = args.command == "demo" || std::find(args.players.begin(), args.players.end(),
                                                                       play::Player::Brakken) != args.players.end();
        if (brakken_plays) (void)decide::load_db();
        return args.command == "table" ? table(args) : demo(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-play: %s\n", e.what());
        return 1;
    }
}
