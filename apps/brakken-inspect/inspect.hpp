#pragma once
// The pieces of brakken-inspect. Subcommands and the keys of the frame report register
// themselves from their own files, so a new recogniser adds one file and no edits elsewhere.

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/frame.hpp"

namespace brakken::inspect {

using Json = nlohmann::ordered_json;

// A bad argument or input file: main prints the message as one line on standard error and
// exits with status 2, having printed nothing on standard output.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- subcommands -------------------------------------------------------------------------

// Runs with the arguments after the subcommand's name (the global --data option removed) and
// returns the exit status.
using CommandRun = std::function<int(const std::vector<std::string>& args)>;

struct Command {
    std::string name;
    std::string usage;  // e.g. "frame PICTURE.png"
    CommandRun run;
};

bool register_command(Command command);
const std::vector<Command>& commands();

// ---- the frame report --------------------------------------------------------------------

// One picture, in both channel orders.
struct FrameInput {
    std::filesystem::path file;
    BgrFrame frame;
    RgbFrame rgb;
};

using KeyBuilder = std::function<Json(const FrameInput&)>;

// The report's keys in the order they are printed. A key without a registered builder (its
// recogniser does not exist yet) is left out.
inline constexpr std::array<std::string_view, 13> FRAME_KEY_ORDER{
    "width", "height", "popup",   "screens", "owned_arcana_icons", "hp",        "maps",
    "steer", "chest",  "pickup",  "options", "inventory",          "pause_map",
};

bool register_frame_key(std::string_view key, KeyBuilder builder);
Json frame_report(const FrameInput& input);

// ---- helpers -----------------------------------------------------------------------------

// A float as the shortest decimal that reads back as the same float (0.3f prints as 0.3, not
// as the double nearest to it).
double shortest_decimal(float value);

}  // namespace brakken::inspect
