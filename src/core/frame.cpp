#include "core/frame.hpp"

#include <cstring>

#include <opencv2/imgproc.hpp>

namespace brakken {

// An empty frame (a grab of a minimised window) stays empty: the recognisers answer false on it.
void to_rgb(const BgrFrame& frame, RgbFrame& out) {
    if (frame.mat.empty()) {
        out.mat.release();
        return;
    }
    cv::cvtColor(frame.mat, out.mat, cv::COLOR_BGR2RGB);
}

RgbFrame to_rgb(const BgrFrame& frame) {
    RgbFrame out;
    to_rgb(frame, out);
    return out;
}

BgrFrame to_bgr(const RgbFrame& frame) {
    BgrFrame out;
    if (!frame.mat.empty()) cv::cvtColor(frame.mat, out.mat, cv::COLOR_RGB2BGR);
    return out;
}

bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), row_bytes) != 0) return false;
    return true;
}

}  // namespace brakken
