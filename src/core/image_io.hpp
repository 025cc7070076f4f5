#pragma once
// Pictures are read and written through their bytes, so paths with Korean characters work on
// every platform.

#include <filesystem>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::core {

// Reads the file's bytes and decodes them (cv::IMREAD_COLOR by default). Absent when the file
// cannot be read or does not decode.
std::optional<cv::Mat> read_image(const std::filesystem::path& path, int flags = 1);

// The PNG files directly in `dir` (names ending in ".png" in any case, "CHEST.PNG" too), sorted
// by path; subfolders are not read. A missing folder gives none.
std::vector<std::filesystem::path> png_files(const std::filesystem::path& dir);

// Encodes as PNG and writes the file; false when either step fails.
bool write_png(const std::filesystem::path& path, const cv::Mat& image);

}  // namespace brakken::core
