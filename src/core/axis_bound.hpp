#pragma once
// Upper bounds of normalised correlation scores (core/correlation.hpp) at a third of the work.
//
// A template and a picture seen along one colour axis give that axis's share of the correlation
// exactly, from one transform instead of three. What lies off the axis can add no more than the
// product of the two off-axis spreads (Cauchy-Schwarz), and the window's off-axis spread is
// unknown but its whole spread is at least its spread along the axis. Together:
//
//     score <= sqrt(r^2 a^2 + b^2)  where r is the score along the axis alone, and a, b the
//                                   template's shares of spread on and off the axis (a^2 + b^2 = 1)
//
// (b alone where r is not positive). For titles and icons whose colours vary mostly along one
// axis, b is small, and a picture that does not hold the template is ruled out everywhere
// without its three-channel transform; the few placements left are scored exactly.
//
// The bounds carry a margin for the rounding of the transforms. Where a window is nearly flat
// along the axis, the rounding would outweigh the correlation along it; there the bound is
// worked out from the window's spreads alone.

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

#include "core/fft.hpp"
#include "core/transform_cache.hpp"
#include "core/window_spread.hpp"

namespace brakken::core {

// A colour axis as whole-number weights of the channels, in the pictures' channel order; each
// weight within +-AXIS_WEIGHT_MAX, so that sums over windows stay exact in whole numbers.
struct ColourAxis {
    std::array<int, 3> weight{1, 1, 1};
    bool operator==(const ColourAxis&) const = default;
};
inline constexpr int AXIS_WEIGHT_MAX = 4;

// Added to every bound: far above the rounding of the transforms.
inline constexpr double AXIS_BOUND_MARGIN = 0.01;

// The axis along which the pictures' colours (each less its channel means) vary most, pooled
// over all of them; grey when they do not vary.
ColourAxis principal_axis(const std::vector<cv::Mat>& pictures);

// A template (8-bit, three channels) seen along an axis. Thread-safe.
class AxisTemplate {
public:
    AxisTemplate(const cv::Mat& picture, ColourAxis axis);
    AxisTemplate(const AxisTemplate&) = delete;
    AxisTemplate& operator=(const AxisTemplate&) = delete;

    cv::Size size() const { return size_; }
    ColourAxis axis() const { return axis_; }
    // The template's shares of spread along the axis and off it (squares summing to one); both
    // zero for a flat template, which matchTemplate scores 1 everywhere.
    double on_axis() const { return on_axis_; }
    double off_axis() const { return off_axis_; }
    bool flat() const { return flat_; }
    // The root of the summed squared deviations from the channel means (all three channels).
    double norm() const { return norm_; }

    // The spectrum (real plane, imaginary plane) of the template along the axis, less its mean,
    // for transforms of `fft_size` with its corner at `corner`; made on first request and kept.
    struct Spectrum {
        std::vector<float> re, im;
    };
    const Spectrum& spectrum(cv::Size fft_size, cv::Point corner) const;

private:
    cv::Size size_;
    ColourAxis axis_;
    std::vector<float> projected_;  // the axis value of each pixel less their mean, row by row
    double on_axis_ = 0.0, off_axis_ = 0.0;
    double norm_ = 0.0;
    bool flat_ = false;
    TransformCache<Spectrum> spectra_;
};

// A picture (8-bit, three channels) seen along an axis, transformed once for many templates.
// assign() reuses the buffers; the picture is not copied and must stay unchanged while this
// object answers for it. Calls that take a Work may run side by side on several threads, each
// with a Work of its own (never beside assign()); the others use the object's own Work.
class AxisPicture {
public:
    // The buffers of one template's bounds; they grow to the largest work and then stay.
    struct Work {
        FftBuffer<float> product_re, product_im;
        FftScratch<float> fft;
        std::vector<float> scores;
        WindowSpreadWork spread_work;
        std::vector<float> inverse_spread;
    };

    AxisPicture() = default;
    AxisPicture(const AxisPicture&) = delete;
    AxisPicture& operator=(const AxisPicture&) = delete;

    void assign(const cv::Mat& picture, ColourAxis axis);
    cv::Size size() const { return size_; }
    ColourAxis axis() const { return axis_; }

    // Per placement of the template's top-left corner within `placements` (which must be valid
    // and the template on the same axis): a bound no score exceeds, margin included (infinite
    // for a flat template, which scores 1 everywhere). Into `out`, placements.width values a
    // row, rows `out_stride` apart.
    void bounds(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride);
    // The largest of them.
    float max_bound(const AxisTemplate& templ, cv::Rect placements);
    // The placements (picture coordinates, in reading order) whose bound reaches `floor`: the
    // only ones that may score `floor` or more.
    void open_placements(const AxisTemplate& templ, cv::Rect placements, double floor, std::vector<cv::Point>& open);
    void open_placements(const AxisTemplate& templ, cv::Rect placements, double floor, std::vector<cv::Point>& open,
                         Work& work);

private:
    struct Terms;
    void bounds(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride, Work& work);
    // The correlation along the axis per placement into `out`; returns the windows' spreads.
    const std::vector<float>& correlate(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride,
                                        Work& work);
    // The bounds of the placements whose windows are nearly flat along the axis, over those in `out`.
    void bound_nearly_flat(const AxisTemplate& templ, cv::Rect placements, const std::vector<float>& spreads, float* out,
                           std::size_t out_stride, Work& work);
    // Per placement: the window's summed squared deviation from its mean, in axis values (the
    // squared spread along the axis times the axis's squared length); kept per window size and
    // placements until the next picture. Templates of one size asked for at once wait for the
    // first to work them out.
    const std::vector<float>& axis_spreads(cv::Size templ, cv::Rect placements);

    cv::Mat pixels_;  // the caller's picture, not a copy
    cv::Size size_;
    ColourAxis axis_;
    cv::Size fft_size_;
    const RealFft2d<float>* plan_ = nullptr;
    std::vector<std::int16_t> values_;  // the axis value of each pixel, row by row
    FftBuffer<float> planes_;           // the transform's input: left half, then right half
    std::vector<float> spec_re_, spec_im_;
    FftScratch<float> fft_;
    Work work_;
    struct Spreads {
        cv::Size templ;
        cv::Rect placements;
        bool current = false;  // claimed for the present picture
        bool filled = false;   // and worked out
        std::mutex filling;
        std::vector<float> values;
        std::vector<std::int32_t> column_sum;
        std::vector<std::uint32_t> run_sum;
        std::vector<std::int64_t> column_sq;
        std::vector<std::int64_t> run_sq;
    };
    std::mutex spreads_mutex_;
    std::vector<std::unique_ptr<Spreads>> spreads_;
};

}  // namespace brakken::core
