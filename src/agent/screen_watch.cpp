#include "agent/screen_watch.hpp"

#include <utility>

#include <opencv2/imgproc.hpp>

namespace brakken::run_agent {

int ScreenWatch::still_ticks(const BgrFrame& frame) {
    cv::resize(frame.mat, small_scratch_, cv::Size(160, 90));
    cv::cvtColor(small_scratch_, grey_scratch_, cv::COLOR_BGR2GRAY);
    if (prev_small_) {
        // The L1 distance sums |a - b| in wide integers: no 8-bit wrap-around, no buffer.
        const double mean_diff = cv::norm(grey_scratch_, *prev_small_, cv::NORM_L1) / grey_scratch_.total();
        if (mean_diff < 0.5)
            ++static_streak_;
        else
            static_streak_ = 0;
        std::swap(*prev_small_, grey_scratch_);
    } else {
        prev_small_ = grey_scratch_.clone();
    }
    return static_streak_;
}

}  // namespace brakken::run_agent
