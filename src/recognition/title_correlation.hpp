#pragma once
// Normalised correlation (OpenCV's TM_CCOEFF_NORMED, colour) of a title over its search window,
// computed through the frequency domain with the title's spectra worked out once.
//
// OpenCV's matchTemplate transforms the title again on every call and allocates its buffers
// anew; the agent asks for several titles on every tick, so the titles are prepared when they
// are loaded and the per-thread buffers keep their size.

#include <array>

#include <opencv2/core.hpp>

namespace brakken::perceive {

struct PreparedTitle {
    cv::Size template_size;
    cv::Size window_size;  // the only window size these spectra fit
    cv::Size dft_size;
    std::array<cv::Mat, 3> spectra;  // of the title less its channel means, blue-green-red
    double norm = 0.0;               // length of the title less its channel means
};

// Prepares a blue-green-red title for windows of `window_size` (at least the title's size).
PreparedTitle _prepare_title(const cv::Mat& title_bgr, cv::Size window_size);

struct BestScore {
    double score = 0.0;
    cv::Point at;  // top-left corner of the best place within the window
};

// The highest correlation over every place of the title in `window_rgb` (red-green-blue, of
// the prepared window size), as matchTemplate with TM_CCOEFF_NORMED and minMaxLoc give it.
BestScore _best_correlation(const cv::Mat& window_rgb, const PreparedTitle& title);

}  // namespace brakken::perceive
