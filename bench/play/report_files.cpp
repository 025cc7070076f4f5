#include "play/report_files.hpp"

#include <fstream>
#include <stdexcept>

#include "core/image_io.hpp"
#include "core/paths.hpp"

namespace brakken::play {

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + core::path_utf8(path));
}

void write_png(const std::filesystem::path& path, const cv::Mat& img) {
    if (!core::write_png(path, img)) throw std::runtime_error("cannot write " + core::path_utf8(path));
}

}  // namespace brakken::play
