// brakken-sim: the simulator's command line.
//   brakken-sim export-templates DIR   writes the template pack (menu, icons, ...) into DIR
//   brakken-sim sheet OUT.png          renders every screen small on one picture
#include <cstdio>
#include <exception>
#include <string>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/sheet.hpp"
#include "sim/template_pack.hpp"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: brakken-sim export-templates DIR   (writes menu/, icons/, inv_icons/, map/, map_items/, map_chest/, chars/ into DIR)\n"
                 "       brakken-sim sheet OUT.png          (every screen on one picture)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brakken;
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
