#pragma once
// Windows icon files (.ico) written from our own pictures: the window icon is made this way.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::launcher {

// The icon file's bytes: one uncompressed 32-bit image per picture (blue-green-red or
// blue-green-red-alpha, square, 1 to 256 pixels wide), in the given order.
std::vector<std::uint8_t> encode_ico(const std::vector<cv::Mat>& pictures);

// The picture scaled to each size with area averaging, as one icon file. Throws
// std::runtime_error when the file cannot be written.
void write_ico(const std::filesystem::path& file, const cv::Mat& picture, const std::vector<int>& sizes);

}  // namespace brakken::launcher
