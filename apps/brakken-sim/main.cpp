// brakken-sim: the simulator's command line.
//   brakken-sim export-templates DIR   writes the template pack (menu, icons, ...) into DIR
//   brakken-sim sheet OUT.png          renders every screen small on one picture
//   brakken-sim render SCREEN OUT.png [SEED] [noise]   one screen's sample picture at full size;
//                                      SCREEN "quiet" or "surrounded": that moment of a played run
//   brakken-sim play [FLAGS]           the game in a window titled "Vampire Survivors", in real time
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "platform/arguments.hpp"
#include "sim/moments.hpp"
#include "sim/sheet.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"
#ifdef BRAKKEN_SIM_WINDOW
#include "sim/window/play.hpp"
#include "sim/window/play_options.hpp"
#endif

namespace {

constexpr const char* USAGE =
    "usage: brakken-sim export-templates DIR   (writes menu/, icons/, inv_icons/, map/, map_items/, map_chest/, chars/ into DIR)\n"
    "       brakken-sim sheet OUT.png          (every screen on one picture)\n"
    "       brakken-sim render SCREEN OUT.png [SEED] [noise]   (SCREEN: title, levelup, pause, ...,\n"
    "                                                   or quiet / surrounded: a moment of a played run)\n"
    "       brakken-sim play [--seed N] [--speed F] [--noise LEVEL] [--stage-seconds S] [--revives N] [--levelup-at S]\n"
    "                        [--start title|running] [--events FILE]   (the game in a window)\n";

// A wrong command line: one line naming what is wrong, then the usage; status 2.
int refuse(const std::string& problem) {
    std::fprintf(stderr, "brakken-sim: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

std::optional<brakken::sim::Screen> parse_screen(const std::string& name) {
    for (brakken::sim::Screen s : brakken::sim::all_screens()) {
        if (name == brakken::sim::screen_name(s)) return s;
    }
    return std::nullopt;
}

std::optional<brakken::sim::Moment> parse_moment(const std::string& name) {
    if (name == "quiet") return brakken::sim::Moment::Quiet;
    if (name == "surrounded") return brakken::sim::Moment::Surrounded;
    return std::nullopt;
}

// args: "render", SCREEN, OUT.png, then optionally SEED and "noise".
int render_one(const std::vector<std::string>& args) {
    using namespace brakken;
    const auto screen = parse_screen(args[1]);
    const auto moment = parse_moment(args[1]);
    if (!screen && !moment) return refuse("unknown screen '" + args[1] + "'");
    std::uint64_t seed = 1;
    if (args.size() > 3) {
        const std::string& text = args[3];
        const bool digits = !text.empty() && text.size() < 20 && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return refuse("the seed must be a whole number, not '" + text + "'");
        seed = std::stoull(text);
    }
    if (args.size() > 4 && args[4] != "noise") return refuse("the last argument can only be 'noise', not '" + args[4] + "'");
    sim::State state;
    try {
        state = moment ? sim::moment_state(*moment, seed) : sim::sample_state(*screen, seed);
    } catch (const std::exception& e) {
        // A broken rule file: each bad file on a line of its own.
        std::istringstream lines(e.what());
        for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "brakken-sim: %s\n", line.c_str());
        return 2;
    }
    state.noise.enabled = state.noise.enabled || args.size() > 4;
    if (!core::write_png(core::utf8_path(args[2]), sim::render(state))) {
        std::fprintf(stderr, "brakken-sim: cannot write %s\n", args[2].c_str());
        return 1;
    }
    return 0;
}

int play(const char* program, const std::vector<std::string>& args) {
#ifdef BRAKKEN_SIM_WINDOW
    const std::vector<std::string> flags(args.begin() + 1, args.end());
    // Read here too, so that a wrong flag comes with the usage, before any window or file.
    const auto parsed = brakken::sim::parse_play_args(flags);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n%s", parsed.error->c_str(), USAGE);
        return 2;
    }
    return brakken::sim::play_main(program, flags);
#else
    (void)program;
    (void)args;
    std::fprintf(stderr, "brakken-sim: this build has no window (Qt 6 was not found)\n");
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brakken;
    // In UTF-8 on every system, so that an output path may hold Korean names.
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; })) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (args.empty()) return refuse("missing command");
    const std::string& command = args[0];
    if (command == "play") return play(argv[0], args);
    if (command != "render" && command != "export-templates" && command != "sheet")
        return refuse("unknown command '" + command + "'");
    if (command == "render" && (args.size() < 3 || args.size() > 5))
        return refuse("render takes SCREEN OUT.png [SEED] [noise]");
    if (command == "render") return render_one(args);
    if (args.size() != 2)
        return refuse(command + (args.size() < 2 ? " needs " : " takes only ") + (command == "sheet" ? "OUT.png" : "DIR"));
    const auto target = core::utf8_path(args[1]);
    try {
        if (command == "export-templates") {
            const sim::PackReport report = sim::export_templates(target);
            std::printf("brakken-sim: wrote %d templates into %s\n", report.files, core::path_utf8(target).c_str());
            return 0;
        }
        if (command == "sheet") {
            if (!core::write_png(target, sim::contact_sheet())) {
                std::fprintf(stderr, "brakken-sim: cannot write %s\n", args[1].c_str());
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-sim: %s\n", e.what());
        return 1;
    }
    return refuse("unknown command '" + command + "'");
}
