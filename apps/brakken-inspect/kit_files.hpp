#pragma once
// What cut and check share: reading a captured picture as the recognisers need it, and the
// template folders of the data folder.

#include <filesystem>
#include <string>

#include "inspect.hpp"
#include "items/templates.hpp"

namespace brakken::inspect {

// A 1600 x 900 picture in both channel orders. Throws InputError naming the file when it is
// missing, does not decode or has another size.
FrameInput read_game_picture(const std::filesystem::path& file);

// The template folder: the data folder's "templates" unless `into` names another.
std::filesystem::path template_root(const std::string& into);

// The pack's icon folders, after every folder a recogniser matches with (icons, inv_icons,
// menu, map, map_items, map_chest) was read as the agent reads it: a template that is damaged,
// cannot discriminate or has a name that is not UTF-8 is an InputError naming the file, the
// same files the agent refuses to play with.
struct CheckedPack {
    items::TemplateMap icons;
    items::TemplateMap inv_icons;
};
CheckedPack load_checked_pack();

}  // namespace brakken::inspect
