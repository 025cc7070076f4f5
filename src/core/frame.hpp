#pragma once
// The two picture types. A frame is what the grabber delivers (blue-green-red); an RGB frame is
// the same picture in red-green-blue order, which the screen recognisers take. Keeping them
// distinct types means a recogniser cannot be handed the wrong channel order.

#include <opencv2/core.hpp>

namespace brakken {

struct BgrFrame {
    BgrFrame() = default;
    explicit BgrFrame(cv::Mat m) : mat(std::move(m)) {}
    cv::Mat mat;  // CV_8UC3, blue-green-red
};

struct RgbFrame {
    RgbFrame() = default;
    explicit RgbFrame(cv::Mat m) : mat(std::move(m)) {}
    cv::Mat mat;  // CV_8UC3, red-green-blue
};

// Converts into `out`, reusing its buffer when the size already fits. An empty frame gives an
// empty frame.
void to_rgb(const BgrFrame& frame, RgbFrame& out);
RgbFrame to_rgb(const BgrFrame& frame);
BgrFrame to_bgr(const RgbFrame& frame);

// Whether two pictures have the same size, type and bytes (row padding aside): how a cache tells
// that a picture it has already worked on has come again.
bool same_pixels(const cv::Mat& a, const cv::Mat& b);

}  // namespace brakken
