#include "items/fast_match.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

namespace brakken::fast_match {

namespace {

// Padding to the picture's own size is enough: the windows that matter never wrap around. Even
// sizes keep the packed spectra regular, and they transform faster here than odd ones.
int transform_length(int n) {
    int size = cv::getOptimalDFTSize(n);
    while (size % 2 != 0) size = cv::getOptimalDFTSize(size + 1);
    return size;
}

cv::Size transform_size(cv::Size picture) { return {transform_length(picture.width), transform_length(picture.height)}; }

cv::Mat padded_spectrum(const cv::Mat& plane, cv::Size dft_size) {
    cv::Mat padded = cv::Mat::zeros(dft_size, CV_32F);
    plane.copyTo(padded(cv::Rect(0, 0, plane.cols, plane.rows)));
    cv::Mat spectrum;
    cv::dft(padded, spectrum, 0, plane.rows);
    return spectrum;
}

// The spectrum of the correlation summed over the three channels: F x conj(G) per frequency,
// in the packed layout of a real transform of even width and height (the first and last
// columns pack their values down the column, every other column in pairs along the row).
void correlation_spectrum(const std::array<cv::Mat, 3>& f, const std::array<cv::Mat, 3>& g, cv::Mat& out) {
    const int rows = f[0].rows, cols = f[0].cols;
    out.create(rows, cols, CV_32F);
    const int pairs = (cols - 2) / 2;  // interior (real, imaginary) pairs of a row, from column 1
    for (int y = 0; y < rows; ++y) {
        const float *f0 = f[0].ptr<float>(y) + 1, *f1 = f[1].ptr<float>(y) + 1, *f2 = f[2].ptr<float>(y) + 1;
        const float *g0 = g[0].ptr<float>(y) + 1, *g1 = g[1].ptr<float>(y) + 1, *g2 = g[2].ptr<float>(y) + 1;
        float* o = out.ptr<float>(y) + 1;
        int k = 0;
        for (; k + 4 <= pairs; k += 4) {
            cv::v_float32x4 re = cv::v_setzero_f32(), im = cv::v_setzero_f32();
            for (const auto& [fc, gc] : {std::pair{f0, g0}, std::pair{f1, g1}, std::pair{f2, g2}}) {
                cv::v_float32x4 fr, fi, gr, gi;
                cv::v_load_deinterleave(fc + 2 * k, fr, fi);
                cv::v_load_deinterleave(gc + 2 * k, gr, gi);
                re = cv::v_muladd(fr, gr, cv::v_muladd(fi, gi, re));
                im = cv::v_muladd(fi, gr, im) - fr * gi;
            }
            cv::v_store_interleave(o + 2 * k, re, im);
        }
        for (; k < pairs; ++k) {
            const int x = 2 * k;
            o[x] = f0[x] * g0[x] + f0[x + 1] * g0[x + 1] + f1[x] * g1[x] + f1[x + 1] * g1[x + 1] + f2[x] * g2[x] +
                   f2[x + 1] * g2[x + 1];
            o[x + 1] = f0[x + 1] * g0[x] - f0[x] * g0[x + 1] + f1[x + 1] * g1[x] - f1[x] * g1[x + 1] +
                       f2[x + 1] * g2[x] - f2[x] * g2[x + 1];
        }
    }
    for (const int x : {0, cols - 1}) {
        const auto at = [x](const cv::Mat& m, int y) { return m.at<float>(y, x); };
        const auto real = [&](int y) {
            out.at<float>(y, x) = at(f[0], y) * at(g[0], y) + at(f[1], y) * at(g[1], y) + at(f[2], y) * at(g[2], y);
        };
        real(0);
        real(rows - 1);
        for (int y = 1; y < rows - 1; y += 2) {
            float re = 0, im = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const float a = at(f[c], y), b = at(f[c], y + 1), cr = at(g[c], y), ci = at(g[c], y + 1);
                re += a * cr + b * ci;
                im += b * cr - a * ci;
            }
            out.at<float>(y, x) = re;
            out.at<float>(y + 1, x) = im;
        }
    }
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

const cv::Mat& SearchImage::inverse_spread(cv::Size templ) const {
    std::lock_guard lock(mutex_);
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
    cv::dft(product, corr, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, rows);

    const cv::Mat& inverse = inverse_spread(templ.size());
    const auto inv_norm = static_cast<float>(1.0 / templ.norm());
    scores.resize(static_cast<std::size_t>(cols));
    const cv::v_float32x4 one = cv::v_setall_f32(1.f), minus_one = cv::v_setall_f32(-1.f),
                          clip = cv::v_setall_f32(1.125f), zero = cv::v_setzero_f32(), scale = cv::v_setall_f32(inv_norm);
    // The library's guard: a ratio beyond 1 (a window flat or nearly so) is clipped to +-1 up to
    // 1.125 and counts as 0 beyond; a flat window's infinite or undefined ratio too.
    const auto guarded = [](float r) {
        const float a = std::fabs(r);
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
            const cv::v_float32x4 v = cv::v_select(a < one, r, cv::v_select(a < clip, sign, zero));
            cv::v_store(out + x, v);
            row_max = cv::v_max(row_max, v);
        }
        float top = cv::v_reduce_max(row_max);
        for (; x < cols; ++x) {
            out[x] = guarded(c_row[x] * i_row[x] * inv_norm);
            top = std::max(top, out[x]);
        }
        if (top > best_score) {
            best_score = top;
            best.loc = {static_cast<int>(std::find(out, out + cols, top) - out), y};
        }
    }
    best.score = best_score;
    return best;
}

}  // namespace brakken::fast_match
