#pragma once
// The spread of every window a template is compared with, as matchTemplate's normalisation
// for TM_CCOEFF_NORMED uses it: the root of the window's summed squared deviations from its
// channel means, where the library does not take the window as flat.

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::core {

// Buffers kept between calls.
struct WindowSpreadWork {
    std::vector<std::int32_t> column_sum, column_sq;  // per column and channel, over the windows' height
    std::vector<double> run;                          // running sums where the windows begin and end
    std::vector<std::uint32_t> wrapped;               // or such sums in whole numbers modulo 2^32
    std::vector<std::int32_t> windows;                // and from them the sums over whole windows
    std::vector<std::int32_t> middle;                 // per row: sums of the columns every window holds
};

// For a picture (8-bit, three channels) and windows of `templ` size whose top-left corners lie
// in `placements` (all windows inside the picture): one over the spread of each, infinite for a
// flat window, row by row, into `out`. Sums of 8-bit values are whole numbers, so they are exact
// here as in the library's integral images of doubles.
void window_spread(const cv::Mat& pixels, cv::Size templ, cv::Rect placements, WindowSpreadWork& work,
                   std::vector<float>& out);

}  // namespace brakken::core
