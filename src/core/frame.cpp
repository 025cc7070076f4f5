#include "core/frame.hpp"

#include <opencv2/imgproc.hpp>

namespace brakken {

void to_rgb(const BgrFrame& frame, RgbFrame& out) { cv::cvtColor(frame.mat, out.mat, cv::COLOR_BGR2RGB); }

RgbFrame to_rgb(const BgrFrame& frame) {
    RgbFrame out;
    to_rgb(frame, out);
    return out;
}

BgrFrame to_bgr(const RgbFrame& frame) {
    BgrFrame out;
    cv::cvtColor(frame.mat, out.mat, cv::COLOR_RGB2BGR);
    return out;
}

}  // namespace brakken
