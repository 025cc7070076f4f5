/*
 * Finds the best window by correlating in the frequency domain. The constructors prepare the
 * template's planes and the picture's spectra; best multiplies the spectra, transforms back once,
 * and scales each window by the picture's inverse spread and the template's norm. The template's
 * mean is removed beforehand, so the picture's mean cancels in the product and can stay. Template
 * spectra and spread maps are made on demand under each object's mutex, and the references given
 * out outlive the lock because a std::map does not move its entries.
 */
#include "items/fast_match.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "items/packed_spectra.hpp"

namespace brakken::fast_match {

namespace {

// The correlation spectrum (see packed_spectra.hpp), the row pairs four at a time.
void correlation_spectrum(const std::array<cv::Mat, 3>& f, const std::array<cv::Mat, 3>& g, cv::Mat& out) {
    const int rows = f[0].rows, cols = f[0].cols;
    out.create(rows, cols, CV_32F);
    // Real and imaginary parts lie side by side from column 1. Of 16 columns, 7 pairs fill 1 to
    // 14: the loop takes four, the scalar call three, and columns 0 and 15 are left to the edges
    // call.
    const int pairs = (cols - 2) / 2;
    for (int y = 0; y < rows; ++y) {
        const std::array<const float*, 3> fr{f[0].ptr<float>(y), f[1].ptr<float>(y), f[2].ptr<float>(y)};
        const std::array<const float*, 3> gr{g[0].ptr<float>(y), g[1].ptr<float>(y), g[2].ptr<float>(y)};
        float* o = out.ptr<float>(y);
        int k = 0;
        for (; k + 4 <= pairs; k += 4) {
            cv::v_float32x4 re = cv::v_setzero_f32(), im = cv::v_setzero_f32();
            for (std::size_t c = 0; c < 3; ++c) {
                cv::v_float32x4 fre, fim, gre, gim;
                cv::v_load_deinterleave(fr[c] + 1 + 2 * k, fre, fim);
                cv::v_load_deinterleave(gr[c] + 1 + 2 * k, gre, gim);
                // f times the conjugate of g, which gives correlation instead of convolution: 1+2i
                // and 3+4i give 11+2i. Summing the channels here lets one inverse transform serve
                // all three.
                re = cv::v_muladd(fre, gre, cv::v_muladd(fim, gim, re));
                im = cv::v_muladd(fim, gre, im) - fre * gim;
            }
            cv::v_store_interleave(o + 1 + 2 * k, re, im);
        }
        correlation_spectrum_pairs<float>(fr, gr, o, k, pairs);
    }
    correlation_spectrum_edges<float>(f, g, out);
}

}  // namespace

PreparedTemplate::PreparedTemplate(const cv::Mat& bgr) : size_(bgr.size()) {
    // The split below fills an array of three, so another channel count must stop here.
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
    // Variances are means, hence the area: a total of 9 over 100 pixels gives 3 * 10 = 30, the
    // root of 900.
    norm_ = std::sqrt(variance) * std::sqrt(static_cast<double>(size_.area()));
}

const std::array<cv::Mat, 3>& PreparedTemplate::spectra(cv::Size dft_size) const {
    std::lock_guard lock(mutex_);
    // A new key yields a null slot. The lock covers the making too, so threads asking for one size
    // wait instead of making it twice.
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
    // The integrals have one row and one column more than the picture, so the corner lookups at y
    // + height and x + width stay inside.
    cv::integral(bgr, sum_, sqsum_, CV_64F, CV_64F);
}

const cv::Mat& SearchImage::inverse_spread(cv::Size templ) const {
    std::lock_guard lock(mutex_);
    // An empty matrix marks a size not yet made; templates of one size share the result.
    cv::Mat& inverse = spread_[{templ.width, templ.height}];
    if (!inverse.empty()) return inverse;
    const int rows = size_.height - templ.height + 1, cols = size_.width - templ.width + 1;
    const double inv_area = 1.0 / static_cast<double>(templ.area());
    inverse.create(rows, cols, CV_32F);
    for (int y = 0; y < rows; ++y) {
        const auto* s0 = sum_.ptr<cv::Vec3d>(y);
        const auto* s1 = sum_.ptr<cv::Vec3d>(y + templ.height);
        const auto* q0 = sqsum_.ptr<cv::Vec3d>(y);
        const auto* q1 = sqsum_.ptr<cv::Vec3d>(y + templ.height);
        auto* out = inverse.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            double mean2 = 0, sum2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double s = s0[x][c] - s0[x + templ.width][c] - s1[x][c] + s1[x + templ.width][c];
                mean2 += s * s;
                sum2 += q0[x][c] - q0[x + templ.width][c] - q1[x][c] + q1[x + templ.width][c];
            }
            // Sum of squares minus squared sum over area: values 1, 1, 3, 3 give 20 - 64 / 4 = 4,
            // root 2, stored as 0.5. Rounding can push a nearly flat window below 0, where the
            // root would be NaN, hence the max.
            const double spread = std::sqrt(std::max(sum2 - mean2 * inv_area, 0.0));
            out[x] = spread > 0 ? static_cast<float>(1.0 / spread) : std::numeric_limits<float>::infinity();
        }
    }
    return inverse;
}

Match SearchImage::best(const PreparedTemplate& templ) const {
    CV_Assert(fits(templ.size()));
    if (templ.flat()) return {1.0, {0, 0}};  // the library scores every window 1 then

    // Scratch buffers of this thread, kept between calls.
    thread_local cv::Mat product, corr;
    thread_local std::vector<float> scores;
    correlation_spectrum(spectra_, templ.spectra(dft_size_), product);
    const int rows = size_.height - templ.size().height + 1, cols = size_.width - templ.size().width + 1;
    // Only the first rows of the output are needed, those where the whole template lies inside the
    // picture: 67 for heights 100 and 34.
    cv::dft(product, corr, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, rows);

    const cv::Mat& inverse = inverse_spread(templ.size());
    // A flat template has returned already, so the norm is not 0 here.
    const auto inv_norm = static_cast<float>(1.0 / templ.norm());
    scores.resize(static_cast<std::size_t>(cols));
    const cv::v_float32x4 one = cv::v_setall_f32(1.f), minus_one = cv::v_setall_f32(-1.f),
                          clip = cv::v_setall_f32(1.125f), zero = cv::v_setzero_f32(), scale = cv::v_setall_f32(inv_norm);
    // The library's guard: a ratio beyond 1 (a window flat or nearly so) is clipped to +-1 up to
    // 1.125 and counts as 0 beyond; a flat window's infinite or undefined ratio too.
    const auto guarded = [](float r) {
        const float a = std::fabs(r);
        // -1.05 becomes -1 and 1.3 becomes 0. NaN fails both comparisons and ends as 0 too.
        return a < 1.f ? r : a < 1.125f ? std::copysign(1.f, r) : 0.f;
    };
    Match best;
    float best_score = -std::numeric_limits<float>::max();
    for (int y = 0; y < rows; ++y) {
        const float* c_row = corr.ptr<float>(y);
        const float* i_row = inverse.ptr<float>(y);
        float* out = scores.data();
        int x = 0;
        cv::v_float32x4 row_max = cv::v_setall_f32(-std::numeric_limits<float>::max());
        for (; x + 4 <= cols; x += 4) {
            const cv::v_float32x4 r = cv::v_load(c_row + x) * cv::v_load(i_row + x) * scale;
            const cv::v_float32x4 a = cv::v_abs(r);
            const cv::v_float32x4 sign = cv::v_select(r > zero, one, minus_one);
            // Same cases as guarded, which handles the columns left over after groups of four; the
            // two have to change together.
            const cv::v_float32x4 v = cv::v_select(a < one, r, cv::v_select(a < clip, sign, zero));
            cv::v_store(out + x, v);
            row_max = cv::v_max(row_max, v);
        }
        float top = cv::v_reduce_max(row_max);
        for (; x < cols; ++x) {
            out[x] = guarded(c_row[x] * i_row[x] * inv_norm);
            top = std::max(top, out[x]);
        }
        // Strictly greater keeps the earlier row, and find takes the earliest column. Searching by
        // equality works because top is one of the stored values.
        if (top > best_score) {
            best_score = top;
            best.loc = {static_cast<int>(std::find(out, out + cols, top) - out), y};
        }
    }
    best.score = best_score;
    return best;
}

}  // namespace brakken::fast_match
