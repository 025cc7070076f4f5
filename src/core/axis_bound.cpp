#include "core/axis_bound.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/correlation.hpp"
#include "core/correlation_kernels.hpp"
#include "core/window_spread.hpp"

namespace brakken::core {

namespace {

constexpr int CHANNELS = 3;

// Along the axis, a window must spread at least this much per pixel (in units of a unit axis,
// squared) to be bounded: below it the transforms' rounding would weigh too much.
constexpr double FLAT_ALONG_AXIS = 4.0;

int axis_value(const std::uint8_t* pixel, const ColourAxis& axis) {
    return axis.weight[0] * pixel[0] + axis.weight[1] * pixel[1] + axis.weight[2] * pixel[2];
}

// Weights beyond the limit could overflow the whole-number sums.
void check_weights(const ColourAxis& axis) {
    for (const int w : axis.weight) CV_Assert(w >= -AXIS_WEIGHT_MAX && w <= AXIS_WEIGHT_MAX);
}

int squared_length(const ColourAxis& axis) {
    return axis.weight[0] * axis.weight[0] + axis.weight[1] * axis.weight[1] + axis.weight[2] * axis.weight[2];
}

// Rows of `rows` x `cols` values put into the two halves a real transform of `plan` takes,
// with the block's corner at `corner` and zeros elsewhere.
template <class Value>
void fill_halves(const RealFft2d<float>& plan, const Value* values, int rows, int cols, cv::Point corner, float offset,
                 float* planes) {
    const std::size_t h = static_cast<std::size_t>(plan.height()), half = static_cast<std::size_t>(plan.width() / 2);
    const std::size_t xs = fft_stride<float>(half);
    float* const left = planes;
    float* const right = planes + h * xs;
    const std::size_t top = static_cast<std::size_t>(corner.y), bottom = top + static_cast<std::size_t>(rows);
    const std::size_t x0 = static_cast<std::size_t>(corner.x), x1 = x0 + static_cast<std::size_t>(cols);
    // Each row cut where the halves meet: two runs of plain conversions.
    const auto put = [&](const Value* from, std::size_t count, float* to) {
        for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<float>(from[i]) - offset;
    };
    for (std::size_t y = 0; y < h; ++y) {
        float* const l = left + y * xs;
        float* const r = right + y * xs;
        std::fill(l, l + xs, 0.0f);
        std::fill(r, r + xs, 0.0f);
        if (y < top || y >= bottom) continue;
        const Value* row = values + (y - top) * static_cast<std::size_t>(cols);
        if (x0 < half) put(row, std::min(x1, half) - x0, l + x0);
        if (x1 > half) {
            const std::size_t from = std::max(x0, half);
            put(row + (from - x0), x1 - from, r + (from - half));
        }
    }
}

}  // namespace

ColourAxis principal_axis(const std::vector<cv::Mat>& pictures) {
    cv::Matx33d scatter = cv::Matx33d::zeros();
    for (const cv::Mat& picture : pictures) {
        if (picture.type() != CV_8UC3 || picture.empty()) continue;
        const cv::Scalar mean = cv::mean(picture);
        for (int y = 0; y < picture.rows; ++y) {
            const cv::Vec3b* row = picture.ptr<cv::Vec3b>(y);
            for (int x = 0; x < picture.cols; ++x) {
                const cv::Vec3d d(row[x][0] - mean[0], row[x][1] - mean[1], row[x][2] - mean[2]);
                scatter += d * d.t();
            }
        }
    }
    if (cv::trace(scatter) <= 0.0) return {};
    cv::Mat values, vectors;
    cv::eigen(cv::Mat(scatter), values, vectors);
    const cv::Vec3d v(vectors.at<double>(0, 0), vectors.at<double>(0, 1), vectors.at<double>(0, 2));
    const double top = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    const double sign = v[0] + v[1] + v[2] < 0.0 ? -1.0 : 1.0;
    ColourAxis axis;
    for (int c = 0; c < CHANNELS; ++c)
        axis.weight[static_cast<std::size_t>(c)] = static_cast<int>(std::lround(sign * v[c] / top * AXIS_WEIGHT_MAX));
    return axis;
}

AxisTemplate::AxisTemplate(const cv::Mat& picture, ColourAxis axis) : size_(picture.size()), axis_(axis) {
    CV_Assert(picture.type() == CV_8UC3 && !picture.empty());
    check_weights(axis);
    const double area = static_cast<double>(size_.area());
    std::int64_t sum[CHANNELS] = {}, sum2[CHANNELS] = {}, along = 0, along2 = 0;
    std::vector<int> values(static_cast<std::size_t>(size_.area()));
    std::size_t i = 0;
    for (int y = 0; y < size_.height; ++y) {
        const std::uint8_t* row = picture.ptr<std::uint8_t>(y);
        for (int x = 0; x < size_.width; ++x, ++i) {
            const std::uint8_t* p = row + x * CHANNELS;
            for (int c = 0; c < CHANNELS; ++c) {
                sum[c] += p[c];
                sum2[c] += p[c] * p[c];
            }
            values[i] = axis_value(p, axis);
            along += values[i];
            along2 += static_cast<std::int64_t>(values[i]) * values[i];
        }
    }
    // As correlation's templates: variance from the channel means, flat below DBL_EPSILON.
    double variance = 0.0;
    for (int c = 0; c < CHANNELS; ++c) {
        const double mean = static_cast<double>(sum[c]) / area;
        variance += std::max(static_cast<double>(sum2[c]) / area - mean * mean, 0.0);
    }
    flat_ = variance < DBL_EPSILON;
    norm_ = std::sqrt(variance * area);
    const double along_mean = static_cast<double>(along) / area;
    projected_.resize(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) projected_[k] = static_cast<float>(values[k] - along_mean);
    if (flat_) return;
    const double along_spread2 = std::max(static_cast<double>(along2) - static_cast<double>(along) * along_mean, 0.0);
    const double share = std::min(along_spread2 / squared_length(axis) / (norm_ * norm_), 1.0);
    on_axis_ = std::sqrt(share);
    off_axis_ = std::sqrt(1.0 - share);
}

const AxisTemplate::Spectrum& AxisTemplate::spectrum(cv::Size fft_size, cv::Point corner) const {
    return spectra_.get(fft_size, corner, size_, [&](const RealFft2d<float>& plan) {
        const std::size_t xs = fft_stride<float>(static_cast<std::size_t>(plan.width() / 2));
        const std::size_t plane = static_cast<std::size_t>(plan.height()) * xs;
        FftBuffer<float> planes;
        float* in = planes.reserve(2 * plane);
        fill_halves(plan, projected_.data(), size_.height, size_.width, corner, 0.0f, in);
        Spectrum out;
        out.re.resize(plan.spectrum_size());
        out.im.resize(plan.spectrum_size());
        FftScratch<float> scratch;
        plan.forward(in, in + plane, xs, out.re.data(), out.im.data(), scratch);
        return out;
    });
}

void AxisPicture::assign(const cv::Mat& picture, ColourAxis axis) {
    CV_Assert(picture.type() == CV_8UC3 && !picture.empty());
    check_weights(axis);
    pixels_ = picture;
    size_ = picture.size();
    axis_ = axis;
    const cv::Size fft = corr_fft_size(size_);
    if (!plan_ || fft != fft_size_) plan_ = &real_fft_plan<float>(fft.height, fft.width);
    fft_size_ = fft;
    for (auto& s : spreads_) s->current = s->filled = false;
    const int w = size_.width, h = size_.height;

    values_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::int64_t total = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = picture.ptr<std::uint8_t>(y);
        total += correlation_kernels().axis_row(row, w, axis.weight[0], axis.weight[1], axis.weight[2],
                                                values_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
    }
    // Less their mean, the values change the size of the numbers the transform carries and so
    // its rounding, nothing else: the template's mean is removed.
    const float offset = static_cast<float>(std::round(static_cast<double>(total) / static_cast<double>(values_.size())));
    const std::size_t xs = fft_stride<float>(static_cast<std::size_t>(fft.width / 2));
    float* const planes = planes_.reserve(2 * static_cast<std::size_t>(fft.height) * xs);
    fill_halves(*plan_, values_.data(), h, w, {0, 0}, offset, planes);
    spec_re_.resize(plan_->spectrum_size());
    spec_im_.resize(plan_->spectrum_size());
    plan_->forward(planes, planes + static_cast<std::size_t>(fft.height) * xs, xs, spec_re_.data(), spec_im_.data(), fft_);
}

const std::vector<float>& AxisPicture::axis_spreads(cv::Size templ, cv::Rect placements) {
    Spreads* slot = nullptr;
    {
        std::lock_guard lock(spreads_mutex_);
        for (auto& s : spreads_)
            if (s->current && s->templ == templ && s->placements == placements) slot = s.get();
        if (!slot) {
            for (auto& s : spreads_)
                if (!s->current) slot = s.get();
            if (!slot) slot = spreads_.emplace_back(std::make_unique<Spreads>()).get();
            slot->templ = templ;
            slot->placements = placements;
            slot->current = true;
            slot->filled = false;
        }
    }
    std::lock_guard filling(slot->filling);
    if (slot->filled) return slot->values;

    // Column sums over the windows' height, moved down a row at a time; along each row, running
    // sums of them, whose differences are the windows' sums. Whole numbers throughout, so
    // nothing is lost to rounding before the last step.
    const std::size_t w = static_cast<std::size_t>(size_.width);
    const std::size_t n = static_cast<std::size_t>(placements.width), tw = static_cast<std::size_t>(templ.width);
    const std::size_t cols = n + tw - 1;
    std::vector<std::int32_t>& column_sum = slot->column_sum;
    std::vector<std::int64_t>& column_sq = slot->column_sq;
    std::vector<std::uint32_t>& run_sum = slot->run_sum;
    std::vector<std::int64_t>& run_sq = slot->run_sq;
    column_sum.assign(cols, 0);
    column_sq.assign(cols, 0);
    run_sum.resize(cols + 1);
    run_sq.resize(cols + 1);
    slot->values.resize(n * static_cast<std::size_t>(placements.height));
    const auto row = [&](int y) { return values_.data() + static_cast<std::size_t>(y) * w + static_cast<std::size_t>(placements.x); };
    const double inv_area = 1.0 / static_cast<double>(templ.area());
    // The windows' sums of squares stay below 2^52 (window_deviations).
    constexpr double LARGEST_SQUARE = 3.0 * AXIS_WEIGHT_MAX * 255 * 3.0 * AXIS_WEIGHT_MAX * 255;
    CV_Assert(LARGEST_SQUARE * templ.area() < 4503599627370496.0);
    const CorrelationKernels& kernels = correlation_kernels();
    for (int y = 0; y < templ.height; ++y) kernels.move_columns(row(placements.y + y), nullptr, cols, column_sum.data(), column_sq.data());
    for (int py = 0; py < placements.height; ++py) {
        if (py > 0)
            kernels.move_columns(row(placements.y + py + templ.height - 1), row(placements.y + py - 1), cols, column_sum.data(),
                         column_sq.data());
        // The running sums wrap around; their differences are exact where a window's sum fits.
        std::uint32_t s = 0;
        std::int64_t q = 0;
        run_sum[0] = 0;
        run_sq[0] = 0;
        for (std::size_t x = 0; x < cols; ++x) {
            run_sum[x + 1] = s += static_cast<std::uint32_t>(column_sum[x]);
            run_sq[x + 1] = q += column_sq[x];
        }
        kernels.window_deviations(run_sum.data(), run_sq.data(), n, tw, inv_area, slot->values.data() + static_cast<std::size_t>(py) * n);
    }
    slot->filled = true;
    return slot->values;
}

const std::vector<float>& AxisPicture::correlate(const AxisTemplate& templ, cv::Rect placements, float* out,
                                                 std::size_t out_stride, Work& work) {
    const cv::Rect valid(0, 0, size_.width - templ.size().width + 1, size_.height - templ.size().height + 1);
    CV_Assert(plan_ && templ.axis() == axis_ && !templ.flat() && !placements.empty() && (placements & valid) == placements);
    const AxisTemplate::Spectrum& t = templ.spectrum(fft_size_, placements.tl());
    const std::size_t n = plan_->spectrum_size();
    float* pr = work.product_re.reserve(n);
    float* pi = work.product_im.reserve(n);
    correlation_kernels().conj_product1(n, spec_re_.data(), spec_im_.data(), t.re.data(), t.im.data(), pr, pi);
    const float scale = 1.0f / static_cast<float>(fft_size_.area());
    plan_->inverse(pr, pi, out, out_stride, placements.height, placements.width, scale, work.fft);
    return axis_spreads(templ.size(), placements);
}

// Per placement, with c the correlation of the axis values and s2 the window's summed squared
// deviation along the axis (both in axis units, the axis's squared length k2): the score along
// the axis times the template's share there is c / (sqrt(s2 * k2) * norm).
struct AxisPicture::Terms {
    float k2, flat, inv_norm2, on, off, margin;
    Terms(const AxisTemplate& templ, const ColourAxis& axis)
        : k2(static_cast<float>(squared_length(axis))),
          flat(static_cast<float>(FLAT_ALONG_AXIS * templ.size().area()) * k2),
          inv_norm2(static_cast<float>(1.0 / (templ.norm() * templ.norm()))),
          on(static_cast<float>(templ.on_axis())),
          off(static_cast<float>(templ.off_axis())),
          margin(static_cast<float>(AXIS_BOUND_MARGIN)) {}
};

void AxisPicture::bounds(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride) {
    bounds(templ, placements, out, out_stride, work_);
}

void AxisPicture::bounds(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride, Work& work) {
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    if (templ.flat()) {
        for (int y = 0; y < placements.height; ++y)
            std::fill_n(out + static_cast<std::size_t>(y) * out_stride, cols, std::numeric_limits<float>::infinity());
        return;
    }
    const std::vector<float>& spreads = correlate(templ, placements, out, out_stride, work);
    const Terms t(templ, axis_);
    bool nearly_flat = false;
    for (int y = 0; y < placements.height; ++y) {
        float* row = out + static_cast<std::size_t>(y) * out_stride;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < cols; ++x) {
            const float c = row[x];
            const float ratio2 = c * c / (s2[x] * t.k2) * t.inv_norm2;
            row[x] = (c > 0.0f ? std::sqrt(ratio2 + t.off * t.off) : t.off) + t.margin;
            nearly_flat |= s2[x] < t.flat;
        }
    }
    if (nearly_flat) bound_nearly_flat(templ, placements, spreads, out, out_stride, work);
}

void AxisPicture::bound_nearly_flat(const AxisTemplate& templ, cv::Rect placements, const std::vector<float>& spreads,
                                    float* out, std::size_t out_stride, Work& work) {
    // Where the window is nearly flat along the axis, the correlation along it is too small to
    // be told from the rounding, but it is also at most the window's spread along the axis times
    // the template's: with the window's whole spread w and its spread along the axis x, no score
    // exceeds on * x / w + off * sqrt(1 - (x / w)^2), whatever the correlation.
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    const Terms t(templ, axis_);
    window_spread(pixels_, templ.size(), placements, work.spread_work, work.inverse_spread);
    for (int y = 0; y < placements.height; ++y) {
        float* row = out + static_cast<std::size_t>(y) * out_stride;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        const float* inverse = work.inverse_spread.data() + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < cols; ++x) {
            if (s2[x] >= t.flat) continue;
            if (std::isinf(inverse[x])) {  // flat in every channel: matchTemplate scores 0
                row[x] = t.margin;
                continue;
            }
            const float share = std::min(std::sqrt(s2[x] / t.k2) * inverse[x], 1.0f);
            row[x] = t.on * share + t.off * std::sqrt(1.0f - share * share) + t.margin;
        }
    }
}

void AxisPicture::open_placements(const AxisTemplate& templ, cv::Rect placements, double floor,
                                  std::vector<cv::Point>& open) {
    open_placements(templ, placements, floor, open, work_);
}

void AxisPicture::open_placements(const AxisTemplate& templ, cv::Rect placements, double floor,
                                  std::vector<cv::Point>& open, Work& work) {
    open.clear();
    std::vector<float>& scores = work.scores;
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    scores.resize(cols * static_cast<std::size_t>(placements.height));
    const Terms t(templ, axis_);
    const float lowest = static_cast<float>(floor) - t.margin;
    if (templ.flat() || lowest <= t.off) {  // every placement may reach the floor: no shortcut
        bounds(templ, placements, scores.data(), cols, work);
        for (int y = 0; y < placements.height; ++y)
            for (std::size_t x = 0; x < cols; ++x)
                if (scores[static_cast<std::size_t>(y) * cols + x] >= static_cast<float>(floor))
                    open.emplace_back(placements.x + static_cast<int>(x), placements.y + y);
        return;
    }
    // The bound reaches the floor only where c > 0 and c^2 / (s2 k2 norm^2) >= lowest^2 - off^2:
    // tested without roots or divisions.
    const std::vector<float>& spreads = correlate(templ, placements, scores.data(), cols, work);
    const float need = (lowest * lowest - t.off * t.off) * t.k2 / t.inv_norm2;
    bool nearly_flat = false;
    for (int y = 0; y < placements.height; ++y) {
        const float* c = scores.data() + static_cast<std::size_t>(y) * cols;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        // Counted first (vector code), then the rare open placements picked out.
        const OpenCount count = correlation_kernels().count_open(c, s2, cols, need, t.flat);
        nearly_flat |= count.nearly_flat > 0;
        if (count.open == 0) continue;
        for (std::size_t x = 0; x < cols; ++x)
            if (c[x] > 0.0f && c[x] * c[x] >= need * s2[x] && s2[x] >= t.flat)
                open.emplace_back(placements.x + static_cast<int>(x), placements.y + y);
    }
    if (!nearly_flat) return;
    // Few pictures have such windows; their bounds are worked out whole.
    bound_nearly_flat(templ, placements, spreads, scores.data(), cols, work);
    for (int y = 0; y < placements.height; ++y) {
        const float* b = scores.data() + static_cast<std::size_t>(y) * cols;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < cols; ++x)
            if (s2[x] < t.flat && b[x] >= static_cast<float>(floor))
                open.emplace_back(placements.x + static_cast<int>(x), placements.y + y);
    }
    std::sort(open.begin(), open.end(), [](cv::Point a, cv::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
}

float AxisPicture::max_bound(const AxisTemplate& templ, cv::Rect placements) {
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    std::vector<float>& scores = work_.scores;
    scores.resize(cols * static_cast<std::size_t>(placements.height));
    bounds(templ, placements, scores.data(), cols, work_);
    return *std::max_element(scores.begin(), scores.end());
}

}  // namespace brakken::core
