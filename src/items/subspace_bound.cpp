/*
 * Bounds how well each of a set of equally sized templates can score anywhere in a picture,
 * without correlating every template. The constructor reduces the templates to a few orthonormal
 * basis pictures and stores, per template, its coordinates in that basis and the length of what
 * the basis leaves out. project() correlates one picture with the basis pictures by Fourier
 * transform and keeps the results per window and pooled per block. loose() then reads the blocks
 * alone, while bound() goes on to single windows. Basis spectra are cached by transform size
 * behind a mutex, so pictures of like size share them.
 */
#include "items/subspace_bound.hpp"

#include <array>

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "core/conj_product.hpp"
#include "core/correlation.hpp"
#include "core/fft.hpp"
#include "core/window_spread.hpp"

namespace brakken::items {

namespace {

// Windows are pooled in blocks of 4 rows by 8 columns: the window at row 5, column 17 belongs to
// block row 1, block column 2. Larger blocks make fewer bounds to work out but looser ones; the
// bounds hold for either choice.
constexpr int BLOCK_ROWS = 4;
constexpr int BLOCK_COLS = 8;

// The spectrum of a plane of doubles (one channel, zero beyond its size) for transforms of
// `fft` size.
void plane_spectrum(const cv::Mat& plane, cv::Size fft, std::vector<double>& re, std::vector<double>& im,
                    core::FftScratch<double>& scratch) {
    const auto& plan = core::real_fft_plan<double>(fft.height, fft.width);
    const std::size_t half = static_cast<std::size_t>(fft.width / 2), stride = core::fft_stride<double>(half);
    // The left and the right half side by side, as the transform takes them.
    std::vector<double> halves(2 * stride * static_cast<std::size_t>(fft.height), 0.0);
    for (int y = 0; y < plane.rows; ++y)
        for (int x = 0; x < plane.cols; ++x) {
            const auto at = static_cast<std::size_t>(x);
            // Each stored row is the left half followed by the right half, which starts at
            // `stride`. With a transform 16 wide, column 3 stays at 3 and column 10 goes to stride
            // + 2.
            halves[static_cast<std::size_t>(y) * 2 * stride + (at < half ? at : at - half + stride)] = plane.at<double>(y, x);
        }
    re.resize(plan.spectrum_size());
    im.resize(plan.spectrum_size());
    plan.forward(halves.data(), halves.data() + stride, 2 * stride, re.data(), im.data(), scratch);
}

// A picture's channels less their means, as one row of doubles (channels interleaved).
cv::Mat centred_row(const cv::Mat& bgr) {
    cv::Mat d;
    bgr.convertTo(d, CV_64F);
    d -= cv::mean(d);
    // The fresh copy is continuous in memory, which reshape needs to lay all pixels out as one
    // row.
    return d.reshape(1, 1).clone();
}

}  // namespace

// An empty list throws at templates.at(0), and a template of another size fails the assertion in
// the loop. Each template becomes a row of unit length, so the dot product of two rows is their
// normalised correlation.
SubspaceBound::SubspaceBound(const std::vector<cv::Mat>& templates) : size_(templates.at(0).size()) {
    const int n = static_cast<int>(templates.size());
    cv::Mat a(n, size_.area() * 3, CV_64F);
    for (int i = 0; i < n; ++i) {
        CV_Assert(templates[static_cast<std::size_t>(i)].size() == size_);
        cv::Mat row = centred_row(templates[static_cast<std::size_t>(i)]);
        const double length = cv::norm(row);
        // A flat template is all zeros once its means are gone, and could not be scaled to unit
        // length.
        CV_Assert(length > 0);
        row /= length;
        row.copyTo(a.row(i));
    }
    // The leading directions from the small Gram matrix, made orthonormal once more.
    cv::Mat values, vectors;
    // The matrix is only n x n: 20 templates of 34 x 34 pixels need a 20 x 20 one instead of 3468
    // x 3468. Multiplying an eigenvector by `a` turns it back into a picture-sized direction.
    cv::eigen(a * a.t(), values, vectors);
    std::vector<cv::Mat> directions;
    // Eigenvalues come in descending order, so the loop can stop at the first negligible one. Two
    // identical templates give 2 and 0, and hence a single direction.
    for (int k = 0; k < std::min(RANK, n) && values.at<double>(k) > 1e-9; ++k) {
        cv::Mat u = vectors.row(k) * a;
        // The bound relies on an orthonormal basis, so whatever rounding left along the earlier
        // directions is taken out before scaling.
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
        // The template has length 1, so the part outside the basis follows from the squares: kept
        // = 0.64 leaves 0.6. Rounding can push `kept` just above 1, hence the lower limit of 0.
        residual_norm_.push_back(std::sqrt(std::max(0.0, 1.0 - kept)));
    }
}

// The returned reference is used after the lock is released. That works because a std::map does
// not move its entries when others are added, and a filled entry is not changed again.
const SubspaceBound::Spectra& SubspaceBound::spectra(cv::Size fft_size) const {
    std::lock_guard lock(mutex_);
    Spectra& out = spectra_[{fft_size.width, fft_size.height}];
    if (out.re.empty()) {
        core::FftScratch<double> scratch;
        for (const auto& planes : basis_) {
            std::vector<double> re, im, r, i;
            for (const cv::Mat& plane : planes) {
                plane_spectrum(plane, fft_size, r, i, scratch);
                re.insert(re.end(), r.begin(), r.end());
                im.insert(im.end(), i.begin(), i.end());
            }
            out.re.push_back(std::move(re));
            out.im.push_back(std::move(im));
        }
    }
    return out;
}

SubspaceBound::Picture SubspaceBound::project(const cv::Mat& picture_bgr) const {
    CV_Assert(picture_bgr.type() == CV_8UC3 && picture_bgr.cols >= size_.width && picture_bgr.rows >= size_.height);
    Picture p;
    // The result points back to this object for coordinates and residual lengths, so the
    // SubspaceBound must outlive it.
    p.basis_ = this;
    // One window per position where a template fits entirely: a picture of 100 x 50 with 34 x 34
    // templates has 67 columns and 17 rows of windows.
    p.rows_ = picture_bgr.rows - size_.height + 1;
    p.cols_ = picture_bgr.cols - size_.width + 1;
    const cv::Size fft_size = core::corr_fft_size(picture_bgr.size());
    const auto& plan = core::real_fft_plan<double>(fft_size.height, fft_size.width);
    const std::size_t n = plan.spectrum_size();
    core::FftScratch<double> scratch;

    // The picture's channels less their means: the basis is centred, so nothing changes but
    // the size of the numbers the transform carries.
    cv::Mat centred;
    picture_bgr.convertTo(centred, CV_64F);
    centred -= cv::mean(centred);
    std::array<cv::Mat, 3> channels;
    cv::split(centred, channels.data());
    std::vector<double> picture_re(3 * n), picture_im(3 * n), r, i;
    for (std::size_t c = 0; c < 3; ++c) {
        plane_spectrum(channels[c], fft_size, r, i, scratch);
        std::copy(r.begin(), r.end(), picture_re.begin() + static_cast<std::ptrdiff_t>(c * n));
        std::copy(i.begin(), i.end(), picture_im.begin() + static_cast<std::ptrdiff_t>(c * n));
    }

    // One over the spread of every window, as the scores use it; 0 for a flat window, which
    // scores 0 with every template: zero projections bound it by 0.
    core::WindowSpreadWork work;
    std::vector<float> inverse_spread;
    core::window_spread(picture_bgr, size_, {0, 0, p.cols_, p.rows_}, work, inverse_spread);
    cv::Mat inverse(p.rows_, p.cols_, CV_64F);
    for (int y = 0; y < p.rows_; ++y)
        for (int x = 0; x < p.cols_; ++x) {
            const float v = inverse_spread[static_cast<std::size_t>(y * p.cols_ + x)];
            // An infinite inverse spread marks a flat window. Left in, it would turn a zero
            // projection into NaN and spoil the maxima below.
            inverse.at<double>(y, x) = std::isinf(v) ? 0.0 : static_cast<double>(v);
        }

    const Spectra& basis_spectra = spectra(fft_size);
    std::vector<double> product_re(n), product_im(n);
    const double scale = 1.0 / static_cast<double>(fft_size.area());
    cv::Mat kept = cv::Mat::zeros(p.rows_, p.cols_, CV_64F);
    for (int k = 0; k < rank_; ++k) {
        const std::vector<double>& u_re = basis_spectra.re[static_cast<std::size_t>(k)];
        const std::vector<double>& u_im = basis_spectra.im[static_cast<std::size_t>(k)];
        // The correlation spectrum summed over the channels: picture times conjugate basis.
        core::conj_product<3>(n, picture_re.data(), picture_im.data(), u_re.data(), u_im.data(), product_re.data(),
                              product_im.data());
        cv::Mat q(p.rows_, p.cols_, CV_64F);
        plan.inverse(product_re.data(), product_im.data(), q.ptr<double>(), q.step1(), p.rows_, p.cols_, scale, scratch);
        // Dividing by the spread makes this the projection of the window scaled to unit length, as
        // the bound's formula requires.
        q = q.mul(inverse);
        kept += q.mul(q);
        p.q_.push_back(q);
    }
    cv::Mat one_less = 1.0 - kept;
    cv::max(one_less, 0.0, one_less);
    cv::sqrt(one_less, p.residual_);
    // A flat window has zero projections, so the formula above gives it a residual of 1; it must
    // be 0 for the window's bound to be 0.
    p.residual_.setTo(0.0, inverse == 0.0);

    // Rounded up so that a partial block at the edge counts: 17 rows of windows make 5 block rows,
    // and 67 columns make 9 block columns.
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

// Takes the largest value each term can reach in the block, so no window in it has a higher bound.
// A negative coordinate is largest at the smallest projection: with a = -0.5 and projections from
// -0.2 to 0.6, the term is at most 0.1.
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

// Blocks that cannot reach the floor are passed over; the rest are worked out window by window.
// With a floor of 0.7, a block bound of 0.698 is skipped and one of 0.6995 is scanned. If every
// block is skipped the result is minus infinity, which means below the floor and is not a usable
// bound in itself.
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

}  // namespace brakken::items
