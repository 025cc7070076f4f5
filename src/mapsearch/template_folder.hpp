#pragma once
// Template pictures are plain PNG files in a folder of the data folder, keyed by file name.

#include <filesystem>
#include <map>
#include <string>

#include <opencv2/core.hpp>

namespace brakken::mapsearch {

// Name (the file name without ".png", UTF-8) to a blue-green-red picture.
using TemplateSet = std::map<std::string, cv::Mat>;

// Every PNG file directly in `dir` (any case of ".png"), in path order, read through its bytes (so Korean names
// work) and decoded as three-channel colour. Files that do not decode are skipped; a missing
// folder gives an empty set.
TemplateSet _load_template_folder(const std::filesystem::path& dir);

}  // namespace brakken::mapsearch
