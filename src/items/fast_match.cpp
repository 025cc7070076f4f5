#include "items/fast_match.hpp"

#include <cfloat>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace brakken::fast_match {

namespace {

// Padding to the picture's own size is enough: the windows that matter never wrap around.
cv::Size transform_size(cv::Size picture) {
    return {cv::getOptimalDFTSize(picture.width), cv::getOptimalDFTSize(picture.height)};
}

cv::Mat padded_spectrum(const cv::Mat& plane, cv::Size dft_size) {
    cv::Mat padded = cv::Mat::zeros(dft_size, CV_32F);
    plane.copyTo(padded(cv::Rect(0, 0, plane.cols, plane.rows)));
    cv::Mat spectrum;
    cv::dft(padded, spectrum, 0, plane.rows);
    return spectrum;
}

}  // namespace

PreparedTemplate::PreparedTemplate(const cv::Mat& bgr) : size_(bgr.size()) {
    CV_Assert(bgr.type() == CV_8UC3);
    cv::Mat as_float;
    bgr.convertTo(as_float, CV_32F);
    std::array<cv::Mat, 3> channels;
    cv::split(as_float, channels.data());
    cv::Scalar mean, sdv;
    cv::meanStdDev(bgr, mean, sdv);
    double variance = 0;
    for (int c = 0; c < 3; ++c) {
        planes_[static_cast<std::size_t>(c)] = channels[static_cast<std::size_t>(c)] - static_cast<float>(mean[c]);
        variance += sdv[c] * sdv[c];
    }
    // The same test and scale as the library's own normalisation.
    flat_ = variance < DBL_EPSILON;
    norm_ = std::sqrt(variance) * std::sqrt(static_cast<double>(size_.area()));
}

const std::array<cv::Mat, 3>& PreparedTemplate::spectra(cv::Size dft_size) const {
    std::lock_guard lock(mutex_);
    auto& slot = spectra_[{dft_size.width, dft_size.height}];
    if (!slot) {
        slot = std::make_unique<std::array<cv::Mat, 3>>();
        for (std::size_t c = 0; c < 3; ++c) (*slot)[c] = padded_spectrum(planes_[c], dft_size);
    }
    return *slot;
}

SearchImage::SearchImage(const cv::Mat& bgr) : size_(bgr.size()), dft_size_(transform_size(bgr.size())) {
    CV_Assert(bgr.type() == CV_8UC3);
    cv::Mat as_float;
    bgr.convertTo(as_float, CV_32F);
    std::array<cv::Mat, 3> channels;
    cv::split(as_float, channels.data());
    for (std::size_t c = 0; c < 3; ++c) spectra_[c] = padded_spectrum(channels[c], dft_size_);
    cv::integral(bgr, sum_, sqsum_, CV_64F, CV_64F);
}

const cv::Mat& SearchImage::window_spread(cv::Size templ) const {
    std::lock_guard lock(mutex_);
    cv::Mat& spread = spread_[{templ.width, templ.height}];
    if (!spread.empty()) return spread;
    const int rows = size_.height - templ.height + 1, cols = size_.width - templ.width + 1;
    const double inv_area = 1.0 / static_cast<double>(templ.area());
    spread.create(rows, cols, CV_64F);
    for (int y = 0; y < rows; ++y) {
        const auto* s0 = sum_.ptr<cv::Vec3d>(y);
        const auto* s1 = sum_.ptr<cv::Vec3d>(y + templ.height);
        const auto* q0 = sqsum_.ptr<cv::Vec3d>(y);
        const auto* q1 = sqsum_.ptr<cv::Vec3d>(y + templ.height);
        auto* out = spread.ptr<double>(y);
        for (int x = 0; x < cols; ++x) {
            double mean2 = 0, sum2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double s = s0[x][c] - s0[x + templ.width][c] - s1[x][c] + s1[x + templ.width][c];
                mean2 += s * s;
                sum2 += q0[x][c] - q0[x + templ.width][c] - q1[x][c] + q1[x + templ.width][c];
            }
            out[x] = std::sqrt(std::max(sum2 - mean2 * inv_area, 0.0));
        }
    }
    return spread;
}

Match SearchImage::best(const PreparedTemplate& templ) const {
    CV_Assert(fits(templ.size()));
    if (templ.flat()) return {1.0, {0, 0}};  // the library scores every window 1 then

    const auto& t = templ.spectra(dft_size_);
    cv::Mat product, term;
    cv::mulSpectrums(spectra_[0], t[0], product, 0, true);
    for (std::size_t c = 1; c < 3; ++c) {
        cv::mulSpectrums(spectra_[c], t[c], term, 0, true);
        product += term;
    }
    const int rows = size_.height - templ.size().height + 1, cols = size_.width - templ.size().width + 1;
    cv::Mat corr;
    cv::dft(product, corr, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, rows);

    const cv::Mat& spread = window_spread(templ.size());
    Match best;
    float best_score = -FLT_MAX;
    for (int y = 0; y < rows; ++y) {
        const float* c_row = corr.ptr<float>(y);
        const double* s_row = spread.ptr<double>(y);
        for (int x = 0; x < cols; ++x) {
            const double num = c_row[x];
            const double denom = s_row[x] * templ.norm();
            // The library's guard for windows that are (nearly) flat.
            float score;
            if (std::fabs(num) < denom)
                score = static_cast<float>(num / denom);
            else if (std::fabs(num) < denom * 1.125)
                score = num > 0 ? 1.f : -1.f;
            else
                score = 0.f;
            if (score > best_score) {
                best_score = score;
                best.loc = {x, y};
            }
        }
    }
    best.score = best_score;
    return best;
}

}  // namespace brakken::fast_match
