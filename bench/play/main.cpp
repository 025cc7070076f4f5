// brakken-play: whole runs of the simulated game in this process, at full speed on the test clock.
//
//   brakken-play table OUT [--seeds N] [--first-seed S] [--minutes M | --stage-seconds S] [--revives N]
//                          [--players Brakken,random-build,random,circle,still] [--jobs N]
//       Brakken and the baselines on the same seeds (20 from 1, a 30-minute stage, the game's own
//       revives, one session per core at once): OUT/play_table.md, OUT/survival.png,
//       OUT/hp_level.png, and OUT/runs/ with each session's folder.
//   brakken-play session OUT [--seed N] [--player P] [--minutes M | --stage-seconds S] [--revives N] [--threads N]
//       one session in this process (the table starts one per run): OUT/record.json, its run logs.
//   brakken-play scenario NAME OUT [--seed N]
//       Brakken in a run started late (evolution, full-slots, all-max, reaper): OUT/scenario.txt
//       (the state and why), OUT/events.log (the game's events), OUT/worker.log, OUT/logs/ (the
//       run log with Brakken's readings and decisions) and OUT/record.json.
//   brakken-play demo OUT [--seed N] [--stage-seconds S]
//       one run by Brakken with a progress line; a new folder in OUT with the run log, the
//       contact sheet of its moments, every level-up's options, the chart of HP and level, and
//       a summary.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <opencv2/core/utility.hpp>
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
#include "play/play_charts.hpp"
#include "play/play_jobs.hpp"
#include "play/play_record_file.hpp"
#include "play/play_session.hpp"
#include "play/play_table.hpp"
#include "play/report_files.hpp"
#include "play/scenarios.hpp"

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

// One session in this process, in its own folder OUT: the run logs, the launcher pane's lines
// (worker.log) and the record (record.json) the table reads.
int session(const play::PlayArgs& args) {
    fs::create_directories(args.out);
    fs::current_path(fs::absolute(args.out));
    logs_only();
    if (args.threads > 0) cv::setNumThreads(args.threads);
    const play::PlayRecord r = play::play_one(
        {.seed = args.first_seed, .player = args.player, .stage_seconds = args.stage_seconds, .revives = args.revives});
    if (!r.worker_lines.empty()) {
        std::string lines;
        for (const std::string& l : r.worker_lines) lines += l + "\n";
        write_file("worker.log", lines);
    }
    play::write_record("record.json", r);
    return 0;
}

// "12:34.5 levelup level=30 options=치킨,큰금화주머니": one game event on a line.
std::string event_line(const sim::GameEvent& e) {
    const int t = static_cast<int>(e.run_time);
    std::string line = fmt::format("{:02d}:{:02d}.{} {}", t / 60, t % 60, static_cast<int>((e.run_time - t) * 10), e.kind);
    for (const auto& [key, value] : e.fields) line += fmt::format(" {}={}", key, value);
    return line;
}

int scenario(const play::PlayArgs& args) {
    const play::Scenario& s = *play::scenario_named(args.scenario);
    fs::create_directories(args.out);
    fs::current_path(fs::absolute(args.out));
    logs_only();
    std::string told = fmt::format("scenario {} (seed {}): run moved to {}, level {}, played {:g} s\n{}\nitems:",
                                   s.name, args.first_seed, play::minutes_seconds(s.start), s.level, s.play, s.why);
    for (const auto& [item, level] : s.items)
        told += level == play::AT_MAX ? fmt::format(" {}(max)", item) : fmt::format(" {}({})", item, level);
    if (s.boss_chest) told += fmt::format("\nboss chest at ({:g}, {:g}) from the character", s.boss_chest->x, s.boss_chest->y);
    if (s.levelups > 0) told += fmt::format("\nexperience for {} level-ups", s.levelups);
    write_file("scenario.txt", told + "\n");
    std::string events;
    play::PlayWatch watch;
    watch.on_event = [&events](const sim::GameEvent& e) {
        if (e.kind != "input") events += event_line(e) + "\n";
    };
    const play::PlayRecord r = play::play_one(play::scenario_config(s, args.first_seed), watch);
    write_file("events.log", events);
    std::string lines;
    for (const std::string& l : r.worker_lines) lines += l + "\n";
    write_file("worker.log", lines);
    play::write_record("record.json", r);
    std::fprintf(stdout, "%s\nended at %s: level %d, chests %d (boss %d), evolutions %d, %s\nwritten: %s\n", told.c_str(),
                 play::minutes_seconds(r.survival).c_str(), r.level, r.chests, r.boss_chests, r.evolutions,
                 r.cleared ? "the Reaper ended the run" : r.ended ? "game over" : "stopped",
                 core::path_utf8(fs::current_path()).c_str());
    return r.run_started ? 0 : 1;
}

int table(const play::PlayArgs& args) {
    const fs::path out = fs::absolute(args.out);
    fs::create_directories(out / "runs");
    // The sessions are this program again, one process each; they find the data folder this one uses.
    play::set_environment("BRAKKEN_DATA_DIR", core::path_utf8(core::data_dir()));
    const int jobs = args.jobs > 0 ? args.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    struct Job {
        std::uint64_t seed;
        play::Player player;
        fs::path dir;
    };
    std::vector<Job> work;
    for (int i = 0; i < args.seeds; ++i) {
        const std::uint64_t seed = args.first_seed + static_cast<std::uint64_t>(i);
        for (play::Player p : args.players)
            work.push_back({seed, p, out / "runs" / fmt::format("seed{}_{}", seed, play::player_name(p))});
    }
    std::fprintf(stderr, "%zu sessions (%d seeds x %zu players), stage %s, revives %s, %d at once\n", work.size(),
                 args.seeds, args.players.size(), play::minutes_seconds(args.stage_seconds).c_str(),
                 args.revives ? std::to_string(*args.revives).c_str() : "the game's own", jobs);
    std::vector<std::optional<play::PlayRecord>> records(work.size());
    std::vector<std::string> failed;
    std::mutex progress;
    play::run_parallel(static_cast<int>(work.size()), jobs, [&](int i) {
        const Job& job = work[static_cast<std::size_t>(i)];
        fs::remove(job.dir / "record.json");
        // With several sessions at once each keeps to one core, as the machine has no more to give.
        std::vector<std::string> session{"session", core::path_utf8(job.dir), "--seed", std::to_string(job.seed),
                                         "--player", play::player_name(job.player), "--stage-seconds",
                                         fmt::format("{}", args.stage_seconds), "--threads", jobs > 1 ? "1" : "0"};
        if (args.revives) session.insert(session.end(), {"--revives", std::to_string(*args.revives)});
        const int status = play::run_program(play::own_program(), session);
        std::optional<play::PlayRecord> r;
        std::string problem;
        if (status != 0)
            problem = fmt::format("the session ended with status {}", status);
        else
            try {
                r = play::read_record(job.dir / "record.json");
            } catch (const std::exception& e) {
                problem = e.what();
            }
        std::lock_guard lock(progress);
        if (!r) {
            failed.push_back(fmt::format("seed {} {}: {}", job.seed, play::player_name(job.player), problem));
            std::fprintf(stderr, "seed %llu %-12s %s\n", static_cast<unsigned long long>(job.seed),
                         play::player_name(job.player), problem.c_str());
            return;
        }
        std::fprintf(stderr, "seed %llu %-12s survival %s  level %3d  kills %6d  chests %2d  evolutions %d  %s\n",
                     static_cast<unsigned long long>(job.seed), play::player_name(job.player),
                     play::minutes_seconds(r->survival).c_str(), r->level, r->kills, r->chests, r->evolutions,
                     !r->run_started ? "no run" : r->cleared ? "cleared" : "");
        records[static_cast<std::size_t>(i)] = std::move(r);
    });
    std::vector<play::PlayRecord> done;
    for (auto& r : records)
        if (r) done.push_back(std::move(*r));
    const std::string md = play::markdown_table(done, {.stage_seconds = args.stage_seconds});
    write_file(out / "play_table.md", md);
    write_png(out / "survival.png", play::survival_chart(done, args.stage_seconds));
    write_png(out / "hp_level.png", play::hp_level_over_time(done, args.stage_seconds));
    std::fprintf(stdout, "%s\nwritten: %s, survival.png, hp_level.png and runs/ (each session's logs and record)\n",
                 md.c_str(), core::path_utf8(out / "play_table.md").c_str());
    for (const std::string& f : failed) std::fprintf(stderr, "brakken-play: %s\n", f.c_str());
    return failed.empty() ? 0 : 1;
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
    "usage: brakken-play table OUT [--seeds N] [--first-seed S] [--minutes M | --stage-seconds S] [--revives N]\n"
    "                              [--players Brakken,random-build,random,circle,still] [--jobs N]\n"
    "         Brakken and four baselines on the same seeds (20, the whole 30-minute stage): OUT/play_table.md,\n"
    "         OUT/survival.png, OUT/hp_level.png and OUT/runs/\n"
    "       brakken-play session OUT [--seed N] [--player P] [--minutes M | --stage-seconds S] [--revives N] [--threads N]\n"
    "         one session in this process, as the table starts them: OUT/record.json and its logs\n"
    "       brakken-play scenario NAME OUT [--seed N]\n"
    "         Brakken in a run started late (evolution, full-slots, all-max, reaper): the state, the game's\n"
    "         events and the run log in OUT\n"
    "       brakken-play demo OUT [--seed N] [--minutes M | --stage-seconds S]\n"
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
        const auto plays = [&](play::Player p) {
            return args.command == "session" ? args.player == p
                                             : std::find(args.players.begin(), args.players.end(), p) != args.players.end();
        };
        const bool brakken_plays =
            args.command == "demo" || args.command == "scenario" || plays(play::Player::Brakken) ||
            plays(play::Player::RandomBuild);
        if (brakken_plays) (void)decision::load_db();
        if (args.command == "session") return session(args);
        if (args.command == "scenario") return scenario(args);
        return args.command == "table" ? table(args) : demo(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-play: %s\n", e.what());
        return 1;
    }
}
