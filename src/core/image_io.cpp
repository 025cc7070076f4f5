#include "core/image_io.hpp"

#include <fstream>
#include <iterator>
#include <vector>

#include <opencv2/imgcodecs.hpp>

namespace brakken::core {

std::optional<cv::Mat> read_image(const std::filesystem::path& path, int flags) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    try {
        cv::Mat img = cv::imdecode(bytes, flags);
        if (img.empty()) return std::nullopt;
        return img;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

bool write_png(const std::filesystem::path& path, const cv::Mat& image) {
    std::vector<unsigned char> bytes;
    try {
        if (!cv::imencode(".png", image, bytes)) return false;
    } catch (const cv::Exception&) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace brakken::core
