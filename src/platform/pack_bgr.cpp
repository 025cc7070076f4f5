#include "platform/pack_bgr.hpp"

#include <cstring>

#ifdef BRAKKEN_PLATFORM_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace brakken::platform {

namespace {

// Without the library: each pixel one 32-bit load and one overlapping 32-bit store instead of
// three byte copies. The spare byte written by one store is overwritten by the next pixel's
// blue, and the row's last pixel is copied byte by byte so that nothing is written past the row.
[[maybe_unused]] void pack_bgr_row(const std::uint8_t* bgrx, std::uint8_t* bgr, std::size_t pixels) {
    if (pixels == 0) return;
    for (std::size_t i = 0; i + 1 < pixels; ++i, bgrx += 4, bgr += 3) {
        std::uint32_t p;
        std::memcpy(&p, bgrx, 4);
        std::memcpy(bgr, &p, 4);
    }
    bgr[0] = bgrx[0];
    bgr[1] = bgrx[1];
    bgr[2] = bgrx[2];
}

}  // namespace

void pack_bgr(const std::uint8_t* bgrx, std::size_t from_step, std::uint8_t* bgr, std::size_t to_step, int width,
              int height) {
    if (width <= 0 || height <= 0) return;
#ifdef BRAKKEN_PLATFORM_OPENCV
    const cv::Mat from(height, width, CV_8UC4, const_cast<std::uint8_t*>(bgrx), from_step);
    cv::Mat to(height, width, CV_8UC3, bgr, to_step);
    cv::cvtColor(from, to, cv::COLOR_BGRA2BGR);
#else
    for (int y = 0; y < height; ++y)
        pack_bgr_row(bgrx + static_cast<std::size_t>(y) * from_step, bgr + static_cast<std::size_t>(y) * to_step,
                     static_cast<std::size_t>(width));
#endif
}

}  // namespace brakken::platform
