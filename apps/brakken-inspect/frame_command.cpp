// brakken-inspect frame PICTURE.png: every recogniser on one picture, as one JSON object.

#include <iostream>

#include "core/paths.hpp"
#include "inspect.hpp"
#include "kit_files.hpp"

namespace brakken::inspect {

namespace {

int run_frame(const std::vector<std::string>& args) {
    constexpr const char* usage = "usage: brakken-inspect [--data DIR] frame PICTURE.png";
    if (args.empty()) throw InputError(usage);
    if (args.size() > 1) throw InputError("unexpected argument \"" + args[1] + "\"; " + usage);
    const FrameInput input = read_game_picture(core::utf8_path(args.front()));
    // The recognisers read their own folders; a template there that the agent would refuse
    // (one that matches everything, or a name the report cannot hold) is named first.
    (void)load_checked_pack();
    const Json report = frame_report(input);
    std::cout << report.dump() << '\n';
    return 0;
}

const bool registered = register_command({"frame", "frame PICTURE.png", run_frame});

}  // namespace

}  // namespace brakken::inspect
