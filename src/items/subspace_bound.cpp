#include "items/subspace_bound.hpp"

#include <array>

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "items/packed_spectra.hpp"

namespace brakken::fast_match {

namespace {

constexpr int BLOCK_ROWS = 4;
constexpr int BLOCK_COLS = 8;

// A picture's channels less their means, as one row of doubles (channels interleaved).
cv::Mat centred_row(const cv::Mat& bgr) {
    cv::Mat d;
    bgr.convertTo(d, CV_64F);
    d -= cv::mean(d);
    return d.reshape(1, 1).clone();
}

}  // namespace

SubspaceBound::SubspaceBound(const std::vector<cv::Mat>& templates) : size_(templates.at(0).size()) {
    const int n = static_cast<int>(templates.size());
    cv::Mat a(n, size_.area() * 3, CV_64F);
    for (int i = 0; i < n; ++i) {
        CV_Assert(templates[static_cast<std::size_t>(i)].size() == size_);
        cv::Mat row = centred_row(templates[static_cast<std::size_t>(i)]);
        const double length = cv::norm(row);
        CV_Assert(length > 0);
        row /= length;
        row.copyTo(a.row(i));
    }
    // The leading directions from the small Gram matrix, made orthonormal once more.
    cv::Mat values, vectors;
    cv::eigen(a * a.t(), values, vectors);
    std::vector<cv::Mat> directions;
    for (int k = 0; k < std::min(RANK, n) && values.at<double>(k) > 1e-9; ++k) {
        cv::Mat u = vectors.row(k) * a;
        for (const cv::Mat& v : directions) u -= v.dot(u) * v;
        const double length = cv::norm(u);
        if (length < 1e-9) continue;
        directions.push_back(u / length);
    }
    rank_ = static_cast<int>(directions.size());
    for (const cv::Mat& u : directions) {
        std::vector<cv::Mat> planes(3);
        cv::split(u.reshape(3, size_.height), planes);
        basis_.push_back(planes);
    }
    for (int i = 0; i < n; ++i) {
        std::vector<double> coords;
        double kept = 0;
        for (const cv::Mat& u : directions) {
            coords.push_back(a.row(i).dot(u));
            kept += coords.back() * coords.back();
        }
        coords_.push_back(coords);
        residual_norm_.push_back(std::sqrt(std::max(0.0, 1.0 - kept)));
    }
}

const std::vector<cv::Mat>& SubspaceBound::spectra(cv::Size dft_size) const {
    std::lock_guard lock(mutex_);
    auto& out = spectra_[{dft_size.width, dft_size.height}];
    if (out.empty())
        for (const auto& planes : basis_)
            for (const cv::Mat& plane : planes) out.push_back(padded_spectrum(plane, dft_size));
    return out;
}

SubspaceBound::Picture SubspaceBound::project(const cv::Mat& picture_bgr) const {
    CV_Assert(picture_bgr.type() == CV_8UC3 && picture_bgr.cols >= size_.width && picture_bgr.rows >= size_.height);
    Picture p;
    p.basis_ = this;
    p.rows_ = picture_bgr.rows - size_.height + 1;
    p.cols_ = picture_bgr.cols - size_.width + 1;
    const cv::Size dft_size = transform_size(picture_bgr.size());

    // The picture's channels less their means: the basis is centred, so nothing changes but
    // the size of the numbers the transform carries.
    cv::Mat centred;
    picture_bgr.convertTo(centred, CV_64F);
    centred -= cv::mean(centred);
    std::array<cv::Mat, 3> channels, picture_spectra;
    cv::split(centred, channels.data());
    for (std::size_t c = 0; c < 3; ++c) picture_spectra[c] = padded_spectrum(channels[c], dft_size);

    // Spread of every window (the root of its summed squared deviations), as the scores use it.
    cv::Mat sum, sqsum;
    cv::integral(picture_bgr, sum, sqsum, CV_64F, CV_64F);
    cv::Mat inverse_spread(p.rows_, p.cols_, CV_64F);
    const double inv_area = 1.0 / static_cast<double>(size_.area());
    for (int y = 0; y < p.rows_; ++y)
        for (int x = 0; x < p.cols_; ++x) {
            double mean2 = 0, sum2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double s = sum.at<cv::Vec3d>(y, x)[c] - sum.at<cv::Vec3d>(y, x + size_.width)[c] -
                                 sum.at<cv::Vec3d>(y + size_.height, x)[c] +
                                 sum.at<cv::Vec3d>(y + size_.height, x + size_.width)[c];
                mean2 += s * s;
                sum2 += sqsum.at<cv::Vec3d>(y, x)[c] - sqsum.at<cv::Vec3d>(y, x + size_.width)[c] -
                        sqsum.at<cv::Vec3d>(y + size_.height, x)[c] +
                        sqsum.at<cv::Vec3d>(y + size_.height, x + size_.width)[c];
            }
            const double spread = std::sqrt(std::max(sum2 - mean2 * inv_area, 0.0));
            // A flat window scores 0 with every template; zero projections bound it by 0.
            inverse_spread.at<double>(y, x) = spread > 0 ? 1.0 / spread : 0.0;
        }

    const auto& basis_spectra = spectra(dft_size);
    cv::Mat product(dft_size, CV_64F), corr;
    cv::Mat kept = cv::Mat::zeros(p.rows_, p.cols_, CV_64F);
    for (int k = 0; k < rank_; ++k) {
        const std::array<cv::Mat, 3> u{basis_spectra[static_cast<std::size_t>(k * 3)],
                                       basis_spectra[static_cast<std::size_t>(k * 3 + 1)],
                                       basis_spectra[static_cast<std::size_t>(k * 3 + 2)]};
        for (int y = 0; y < dft_size.height; ++y)
            correlation_spectrum_pairs<double>(
                {picture_spectra[0].ptr<double>(y), picture_spectra[1].ptr<double>(y), picture_spectra[2].ptr<double>(y)},
                {u[0].ptr<double>(y), u[1].ptr<double>(y), u[2].ptr<double>(y)}, product.ptr<double>(y), 0,
                (dft_size.width - 2) / 2);
        correlation_spectrum_edges<double>(picture_spectra, u, product);
        cv::dft(product, corr, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, p.rows_);
        cv::Mat q = corr(cv::Rect(0, 0, p.cols_, p.rows_)).mul(inverse_spread);
        kept += q.mul(q);
        p.q_.push_back(q);
    }
    cv::Mat one_less = 1.0 - kept;
    cv::max(one_less, 0.0, one_less);
    cv::sqrt(one_less, p.residual_);
    p.residual_.setTo(0.0, inverse_spread == 0.0);

    p.block_rows_ = (p.rows_ + BLOCK_ROWS - 1) / BLOCK_ROWS;
    p.block_cols_ = (p.cols_ + BLOCK_COLS - 1) / BLOCK_COLS;
    const std::size_t blocks = static_cast<std::size_t>(p.block_rows_) * static_cast<std::size_t>(p.block_cols_);
    p.q_max_.assign(blocks * static_cast<std::size_t>(rank_), -std::numeric_limits<double>::infinity());
    p.q_min_.assign(blocks * static_cast<std::size_t>(rank_), std::numeric_limits<double>::infinity());
    p.residual_max_.assign(blocks, 0.0);
    for (int y = 0; y < p.rows_; ++y)
        for (int x = 0; x < p.cols_; ++x) {
            const std::size_t b = static_cast<std::size_t>(y / BLOCK_ROWS) * static_cast<std::size_t>(p.block_cols_) +
                                  static_cast<std::size_t>(x / BLOCK_COLS);
            for (int k = 0; k < rank_; ++k) {
                const double v = p.q_[static_cast<std::size_t>(k)].at<double>(y, x);
                double& hi = p.q_max_[b * static_cast<std::size_t>(rank_) + static_cast<std::size_t>(k)];
                double& lo = p.q_min_[b * static_cast<std::size_t>(rank_) + static_cast<std::size_t>(k)];
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
            p.residual_max_[b] = std::max(p.residual_max_[b], p.residual_.at<double>(y, x));
        }
    return p;
}

double SubspaceBound::Picture::block_bound(std::size_t i, std::size_t block) const {
    const auto& a = basis_->coords_[i];
    double v = basis_->residual_norm_[i] * residual_max_[block];
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::size_t at = block * a.size() + k;
        v += a[k] >= 0 ? a[k] * q_max_[at] : a[k] * q_min_[at];
    }
    return v;
}

double SubspaceBound::Picture::loose(std::size_t i) const {
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t b = 0; b < residual_max_.size(); ++b) top = std::max(top, block_bound(i, b));
    return top;
}

double SubspaceBound::Picture::bound(std::size_t i, double floor) const {
    const auto& a = basis_->coords_[i];
    const double r = basis_->residual_norm_[i];
    double top = -std::numeric_limits<double>::infinity();
    for (int by = 0; by < block_rows_; ++by)
        for (int bx = 0; bx < block_cols_; ++bx) {
            const std::size_t b = static_cast<std::size_t>(by) * static_cast<std::size_t>(block_cols_) +
                                  static_cast<std::size_t>(bx);
            if (block_bound(i, b) + MARGIN < floor) continue;  // no window here comes near the floor
            for (int y = by * BLOCK_ROWS; y < std::min(rows_, (by + 1) * BLOCK_ROWS); ++y)
                for (int x = bx * BLOCK_COLS; x < std::min(cols_, (bx + 1) * BLOCK_COLS); ++x) {
                    double v = r * residual_.at<double>(y, x);
                    for (std::size_t k = 0; k < a.size(); ++k) v += a[k] * q_[k].at<double>(y, x);
                    top = std::max(top, v);
                }
        }
    return top;
}

}  // namespace brakken::fast_match
