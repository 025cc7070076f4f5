// brakken-sim: the simulator's command line.
//   brakken-sim export-templates DIR   writes the template pack (menu, icons, ...) into DIR
//   brakken-sim sheet OUT.png          renders every screen small on one picture
//   brakken-sim render SCREEN OUT.png [SEED] [noise]   one screen's sample picture at full size
//   brakken-sim play [FLAGS]           the game in a window titled "Vampire Survivors", in real time
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/sheet.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"
#ifdef BRAKKEN_SIM_WINDOW
#include "sim/window/play.hpp"
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: brakken-sim export-templates DIR   (writes menu/, icons/, inv_icons/, map/, map_items/, map_chest/, chars/ into DIR)\n"
                 "       brakken-sim sheet OUT.png          (every screen on one picture)\n"
                 "       brakken-sim render SCREEN OUT.png [SEED] [noise]   (SCREEN: title, levelup, pause, ...)\n"
                 "       brakken-sim play [--seed N] [--speed F] [--noise LEVEL] [--stage-seconds S] [--revives N]\n"
                 "                        [--start title|running] [--events FILE]   (the game in a window)\n");
    return 2;
}

std::optional<brakken::sim::Screen> parse_screen(const std::string& name) {
    for (brakken::sim::Screen s : brakken::sim::all_screens()) {
        if (name == brakken::sim::screen_name(s)) return s;
    }
    return std::nullopt;
}

int render_one(int argc, char** argv) {
    using namespace brakken;
    const auto screen = parse_screen(argv[2]);
    if (!screen) {
        std::fprintf(stderr, "brakken-sim: unknown screen '%s'\n", argv[2]);
        return usage();
    }
    std::uint64_t seed = 1;
    if (argc > 4) {
        const std::string text = argv[4];
        const bool digits = !text.empty() && text.size() < 20 && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) {
            std::fprintf(stderr, "brakken-sim: the seed must be a whole number, not '%s'\n", argv[4]);
            return 2;
        }
        seed = std::stoull(text);
    }
    if (argc > 5 && std::string(argv[5]) != "noise") {
        std::fprintf(stderr, "brakken-sim: the last argument can only be 'noise', not '%s'\n", argv[5]);
        return 2;
    }
    sim::State state = sim::sample_state(*screen, seed);
    state.noise.enabled = argc > 5;
    if (!core::write_png(core::utf8_path(argv[3]), sim::render(state))) {
        std::fprintf(stderr, "brakken-sim: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

int play(int argc, char** argv) {
#ifdef BRAKKEN_SIM_WINDOW
    return brakken::sim::play_main(argv[0], std::vector<std::string>(argv + 2, argv + argc));
#else
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "brakken-sim: this build has no window (Qt 6 was not found)\n");
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brakken;
    if (argc >= 2 && std::string(argv[1]) == "play") return play(argc, argv);
    if (argc >= 4 && argc <= 6 && std::string(argv[1]) == "render") return render_one(argc, argv);
    if (argc != 3) return usage();
    const std::string command = argv[1];
    const auto target = core::utf8_path(argv[2]);
    try {
        if (command == "export-templates") {
            const sim::PackReport report = sim::export_templates(target);
            std::printf("brakken-sim: wrote %d templates into %s\n", report.files, core::path_utf8(target).c_str());
            return 0;
        }
        if (command == "sheet") {
            if (!core::write_png(target, sim::contact_sheet())) {
                std::fprintf(stderr, "brakken-sim: cannot write %s\n", argv[2]);
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-sim: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "brakken-sim: unknown command '%s'\n", argv[1]);
    return usage();
}
