#pragma once
// Upper bounds on the best score of many templates of one size in one picture, from the
// picture's correlation with a few basis pictures: the leading directions of the templates.
// A template whose bound stays below a score already found cannot be the best one, so its own
// correlation need not be computed. For normalised pictures t (a template) and w (a window),
// with the basis U orthonormal, a = U't and r = t - Ua:
//     <t, w> = <a, U'w> + <r, w> <= <a, U'w> + |r| * sqrt(1 - |U'w|^2)   (Cauchy-Schwarz).
// The correlations are worked out in double precision, so that windows of little contrast, where
// single precision cannot be trusted, are bounded as firmly as the others; the windows' spreads
// come from exact sums (core/window_spread.hpp).

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

namespace brakken::items {

class SubspaceBound {
public:
    static constexpr int RANK = 8;
    // Slack for the single-precision scores that bounds are compared with.
    static constexpr double MARGIN = 1e-3;

    // `templates`: blue-green-red pictures of one size, none of them flat.
    explicit SubspaceBound(const std::vector<cv::Mat>& templates);
    cv::Size size() const { return size_; }
    std::size_t count() const { return coords_.size(); }

    // The bounds of every template in one picture (at least size() in both directions).
    class Picture {
    public:
        // The highest bound of template `i` over the picture's windows, no lower than the
        // template's best score wherever that score is at least `floor` - MARGIN.
        double bound(std::size_t i, double floor) const;
        // A bound over all windows, from blocks of windows only: cheap and looser.
        double loose(std::size_t i) const;

    private:
        friend class SubspaceBound;
        double block_bound(std::size_t i, std::size_t block) const;
        const SubspaceBound* basis_ = nullptr;
        int rows_ = 0, cols_ = 0;           // windows
        std::vector<cv::Mat> q_;            // per basis picture: <u, window> / spread, CV_64F
        cv::Mat residual_;                  // sqrt(1 - |q|^2) per window
        int block_rows_ = 0, block_cols_ = 0;
        std::vector<double> q_max_, q_min_, residual_max_;  // per block (and basis picture)
    };

    Picture project(const cv::Mat& picture_bgr) const;

private:
    struct Spectra {  // per basis picture, the three channels' spectra one after the other
        std::vector<std::vector<double>> re, im;
    };
    const Spectra& spectra(cv::Size fft_size) const;

    cv::Size size_;
    int rank_ = 0;
    std::vector<std::vector<cv::Mat>> basis_;  // [k][channel], CV_64F planes of size_
    std::vector<std::vector<double>> coords_;  // per template: a
    std::vector<double> residual_norm_;        // per template: |r|
    mutable std::mutex mutex_;
    mutable std::map<std::pair<int, int>, Spectra> spectra_;
};

}  // namespace brakken::items
