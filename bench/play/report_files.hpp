#pragma once
// The files the play commands leave; a file that cannot be written is an error naming it.

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

namespace brakken::play {

void write_file(const std::filesystem::path& path, const std::string& text);
void write_png(const std::filesystem::path& path, const cv::Mat& img);

}  // namespace brakken::play
