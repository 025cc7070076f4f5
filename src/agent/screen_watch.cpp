#include "agent/screen_watch.hpp"

#include <utility>

#include <opencv2/imgproc.hpp>

namespace brakken::agent {

int ScreenWatch::count_still(const BgrFrame& frame, Stillness& s) {
    cv::resize(frame.mat, small_scratch_, cv::Size(160, 90));
    cv::cvtColor(small_scratch_, grey_scratch_, cv::COLOR_BGR2GRAY);
    if (s.prev) {
        // The L1 distance sums |a - b| in wide integers: no 8-bit wrap-around, no buffer.
        const double mean_diff = cv::norm(grey_scratch_, *s.prev, cv::NORM_L1) / grey_scratch_.total();
        if (mean_diff < 0.5)
            ++s.streak;
        else
            s.streak = 0;
        std::swap(*s.prev, grey_scratch_);
    } else {
        s.prev = grey_scratch_.clone();
    }
    return s.streak;
}

}  // namespace brakken::agent
