#pragma once
// What cut and check share: reading a captured picture as the recognisers need it, and the
// template folders of the data folder.

#include <filesystem>
#include <string>

#include "inspect.hpp"

namespace brakken::inspect {

// A 1600 x 900 picture in both channel orders. Throws InputError naming the file when it is
// missing, does not decode or has another size.
FrameInput read_game_picture(const std::filesystem::path& file);

// The template folder: the data folder's "templates" unless `into` names another.
std::filesystem::path template_root(const std::string& into);

}  // namespace brakken::inspect
