#pragma once
// Pixel kernels of the threat and gem maps. They give exactly what OpenCV's `resize` (area, by
// a whole factor), `cvtColor` (grey and HSV saturation, 8-bit) and `Laplacian` (aperture 3)
// give, without the temporary buffers those calls allocate on every tick.

#include <algorithm>
#include <array>
#include <cstdint>

#include <opencv2/core.hpp>

namespace brakken::pilot {

// 5 x 5 block means of a 1600 x 900 frame into rows [first_row, end_row) of a 320 x 180
// picture, rounded to nearest.
void _shrink_by_five(const cv::Mat& frame, cv::Mat& small, int first_row, int end_row);

// Grey value of a blue-green-red pixel, in OpenCV's fixed-point weights.
inline std::uint8_t _grey(int b, int g, int r) {
    return static_cast<std::uint8_t>((b * 3735 + g * 19235 + r * 9798 + (1 << 14)) >> 15);
}

// (255 << 12) / v rounded, OpenCV's table for the saturation's division.
inline constexpr std::array<int, 256> SATURATION_DIVISORS = [] {
    std::array<int, 256> div{};
    for (int v = 1; v < 256; ++v) div[static_cast<std::size_t>(v)] = (2 * (255 << 12) + v) / (2 * v);
    return div;
}();

// HSV saturation (0 to 255) of a blue-green-red pixel, in OpenCV's fixed-point arithmetic.
inline int _saturation(int b, int g, int r) {
    const int v = std::max({b, g, r});
    const int diff = v - std::min({b, g, r});
    return (diff * SATURATION_DIVISORS[static_cast<std::size_t>(v)] + (1 << 11)) >> 12;
}

// |Laplacian| with aperture 3 (kernel 2 0 2 / 0 -8 0 / 2 0 2, mirrored border without
// repeating the edge) of a rows x cols grey picture, into `out` (rows x cols); with a row range,
// only those rows (their neighbours are read).
void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, float* out);
void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, int first_row, int end_row, float* out);

}  // namespace brakken::pilot
