#pragma once
// Colour template matching by normalised correlation (the TM_CCOEFF_NORMED measure), arranged
// for many templates against one picture: the picture's spectra and window statistics are made
// once, each template's spectra once per transform size, and one inverse transform per pair
// remains. Scores agree with cv::matchTemplate to float precision, including its rules for flat
// windows and flat templates.

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <opencv2/core.hpp>

namespace brakken::fast_match {

struct Match {
    double score = -1.0;
    cv::Point loc;  // top-left corner of the best window; the first one in reading order on ties
};

// A template picture (8-bit, three channels), its mean removed per channel.
class PreparedTemplate {
public:
    explicit PreparedTemplate(const cv::Mat& bgr);
    cv::Size size() const { return size_; }
    bool flat() const { return flat_; }
    double norm() const { return norm_; }
    // The three channel spectra zero-padded to `dft_size`; made on first request (thread-safe).
    const std::array<cv::Mat, 3>& spectra(cv::Size dft_size) const;

private:
    cv::Size size_;
    std::array<cv::Mat, 3> planes_;  // float, mean removed
    double norm_ = 0;                // root of the summed squared deviations
    bool flat_ = false;
    mutable std::mutex mutex_;
    mutable std::map<std::pair<int, int>, std::unique_ptr<std::array<cv::Mat, 3>>> spectra_;
};

// A picture to search (8-bit, three channels). Reusable for any number of templates that fit.
class SearchImage {
public:
    explicit SearchImage(const cv::Mat& bgr);
    cv::Size size() const { return size_; }
    bool fits(cv::Size templ) const { return templ.width <= size_.width && templ.height <= size_.height; }
    // The best window for a template that fits (thread-safe).
    Match best(const PreparedTemplate& templ) const;

private:
    // Per window: the reciprocal of the root of its summed squared deviations from its own
    // channel means (infinite for a flat window), as float.
    const cv::Mat& inverse_spread(cv::Size templ) const;

    cv::Size size_;
    cv::Size dft_size_;
    std::array<cv::Mat, 3> spectra_;
    cv::Mat sum_, sqsum_;  // integral images, CV_64FC3
    mutable std::mutex mutex_;
    mutable std::map<std::pair<int, int>, cv::Mat> spread_;
};

}  // namespace brakken::fast_match
