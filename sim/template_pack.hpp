#pragma once
// The template pack that matches the simulator's pictures, cut from its own renders: the seven
// menu titles, level-up and inventory icons, live-frame chests and food, pause-map items and
// chest, and the sixteen character portraits.

#include <filesystem>
#include <map>
#include <string>

#include <opencv2/core.hpp>

namespace brakken::sim {

// Folder ("menu", "icons", "inv_icons", "map", "map_items", "map_chest", "chars") to file name
// without ".png" (Korean item and character names, "#" variants) to the picture (BGR).
using TemplatePack = std::map<std::string, std::map<std::string, cv::Mat>>;

TemplatePack make_template_pack();

struct PackReport {
    int files = 0;
};

// Writes the pack's seven folders into `dir`, creating what is missing and replacing files of
// the same names. Throws std::runtime_error naming the first file that cannot be written.
PackReport export_templates(const std::filesystem::path& dir);

// An inventory icon seen on another background gets a "#" variant when it matches its plain
// template below this score: the list's see-through corners then changed it measurably.
inline constexpr double INV_VARIANT_SCORE = 0.99;

}  // namespace brakken::sim
