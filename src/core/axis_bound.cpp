#include "core/axis_bound.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/correlation.hpp"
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
    std::fill(planes, planes + 2 * h * xs, 0.0f);
    float* left = planes;
    float* right = planes + h * xs;
    for (int y = 0; y < rows; ++y) {
        const Value* row = values + static_cast<std::size_t>(y) * static_cast<std::size_t>(cols);
        const std::size_t line = static_cast<std::size_t>(corner.y + y) * xs;
        for (int x = 0; x < cols; ++x) {
            const std::size_t at = static_cast<std::size_t>(corner.x + x);
            const float v = static_cast<float>(row[x]) - offset;
            if (at < half)
                left[line + at] = v;
            else
                right[line + at - half] = v;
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
    std::lock_guard lock(mutex_);
    auto& slot = spectra_[{fft_size.width, fft_size.height, corner.x, corner.y}];
    if (slot) return *slot;
    CV_Assert(corner.x >= 0 && corner.y >= 0 && corner.x + size_.width <= fft_size.width &&
              corner.y + size_.height <= fft_size.height);
    const RealFft2d<float>& plan = real_fft_plan<float>(fft_size.height, fft_size.width);
    const std::size_t half = static_cast<std::size_t>(plan.width() / 2);
    FftBuffer<float> planes;
    float* in = planes.reserve(2 * static_cast<std::size_t>(plan.height()) * fft_stride<float>(half));
    fill_halves(plan, projected_.data(), size_.height, size_.width, corner, 0.0f, in);
    auto out = std::make_unique<Spectrum>();
    out->re.resize(plan.spectrum_size());
    out->im.resize(plan.spectrum_size());
    FftScratch<float> scratch;
    plan.forward(in, in + static_cast<std::size_t>(plan.height()) * fft_stride<float>(half), fft_stride<float>(half),
                 out->re.data(), out->im.data(), scratch);
    slot = std::move(out);
    return *slot;
}

void AxisPicture::assign(const cv::Mat& picture, ColourAxis axis) {
    CV_Assert(picture.type() == CV_8UC3 && !picture.empty());
    pixels_ = picture;
    size_ = picture.size();
    axis_ = axis;
    const cv::Size fft = corr_fft_size(size_);
    if (!plan_ || fft != fft_size_) plan_ = &real_fft_plan<float>(fft.height, fft.width);
    fft_size_ = fft;
    const int w = size_.width, h = size_.height;

    // Less their mean (from every eighth row), the values change the size of the numbers the
    // transform carries and so its rounding, nothing else: the template's mean is removed.
    std::int64_t sampled = 0, count = 0;
    for (int y = 0; y < h; y += 8, count += w) {
        const std::uint8_t* row = picture.ptr<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) sampled += axis_value(row + x * CHANNELS, axis);
    }
    const float offset = static_cast<float>(std::round(static_cast<double>(sampled) / static_cast<double>(count)));

    const std::size_t stride = static_cast<std::size_t>(w) + 1;
    area_sum_.assign(stride, 0);  // the top row; the others are written below
    area_sq_.assign(stride, 0);
    area_sum_.resize(stride * static_cast<std::size_t>(h + 1));
    area_sq_.resize(stride * static_cast<std::size_t>(h + 1));
    const std::size_t fh = static_cast<std::size_t>(fft.height), half = static_cast<std::size_t>(fft.width / 2);
    const std::size_t xs = fft_stride<float>(half);
    float* const left = planes_.reserve(2 * fh * xs);
    float* const right = left + fh * xs;
    std::fill(left + static_cast<std::size_t>(h) * xs, left + fh * xs, 0.0f);
    std::fill(right + static_cast<std::size_t>(h) * xs, right + fh * xs, 0.0f);
    std::vector<int>& values = values_;
    values.resize(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = picture.ptr<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) values[static_cast<std::size_t>(x)] = axis_value(row + x * CHANNELS, axis);
        float* l = left + static_cast<std::size_t>(y) * xs;
        float* r = right + static_cast<std::size_t>(y) * xs;
        const std::size_t split = std::min(half, static_cast<std::size_t>(w));
        for (std::size_t x = 0; x < split; ++x) l[x] = static_cast<float>(values[x]) - offset;
        std::fill(l + split, l + xs, 0.0f);
        for (std::size_t x = split; x < static_cast<std::size_t>(w); ++x) r[x - half] = static_cast<float>(values[x]) - offset;
        std::fill(r + (static_cast<std::size_t>(w) > half ? static_cast<std::size_t>(w) - half : 0), r + xs, 0.0f);

        const std::int64_t* above_sum = area_sum_.data() + static_cast<std::size_t>(y) * stride;
        const std::int64_t* above_sq = area_sq_.data() + static_cast<std::size_t>(y) * stride;
        std::int64_t* sum = area_sum_.data() + static_cast<std::size_t>(y + 1) * stride;
        std::int64_t* sq = area_sq_.data() + static_cast<std::size_t>(y + 1) * stride;
        std::int64_t run = 0, run_sq = 0;
        sum[0] = sq[0] = 0;
        for (int x = 0; x < w; ++x) {
            const std::int64_t v = values[static_cast<std::size_t>(x)];
            run += v;
            run_sq += v * v;
            sum[x + 1] = above_sum[x + 1] + run;
            sq[x + 1] = above_sq[x + 1] + run_sq;
        }
    }
    spec_re_.resize(plan_->spectrum_size());
    spec_im_.resize(plan_->spectrum_size());
    plan_->forward(left, right, xs, spec_re_.data(), spec_im_.data(), fft_);
}

void AxisPicture::axis_spreads(cv::Size templ, cv::Rect placements, float* out) {
    const std::size_t stride = static_cast<std::size_t>(size_.width) + 1;
    const double area = static_cast<double>(templ.area());
    const std::size_t tw = static_cast<std::size_t>(templ.width), th = static_cast<std::size_t>(templ.height) * stride;
    for (int py = 0; py < placements.height; ++py) {
        const std::size_t top = static_cast<std::size_t>(placements.y + py) * stride + static_cast<std::size_t>(placements.x);
        const std::int64_t* s = area_sum_.data() + top;
        const std::int64_t* q = area_sq_.data() + top;
        for (int px = 0; px < placements.width; ++px) {
            const std::int64_t sum = s[px + th + tw] - s[px + th] - s[px + tw] + s[px];
            const std::int64_t sq = q[px + th + tw] - q[px + th] - q[px + tw] + q[px];
            const double sd = static_cast<double>(sum);
            *out++ = static_cast<float>(std::max(static_cast<double>(sq) - sd * sd / area, 0.0));
        }
    }
}

void AxisPicture::bounds(const AxisTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride) {
    const cv::Rect valid(0, 0, size_.width - templ.size().width + 1, size_.height - templ.size().height + 1);
    CV_Assert(plan_ && templ.axis() == axis_ && !placements.empty() && (placements & valid) == placements);
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    const float infinite = std::numeric_limits<float>::infinity();
    if (templ.flat()) {
        for (int y = 0; y < placements.height; ++y) std::fill_n(out + static_cast<std::size_t>(y) * out_stride, cols, infinite);
        return;
    }
    const AxisTemplate::Spectrum& t = templ.spectrum(fft_size_, placements.tl());
    const std::size_t n = plan_->spectrum_size();
    float* pr = product_re_.reserve(n);
    float* pi = product_im_.reserve(n);
    const float* ar = spec_re_.data();
    const float* ai = spec_im_.data();
    const float* br = t.re.data();
    const float* bi = t.im.data();
    for (std::size_t k = 0; k < n; ++k) {
        pr[k] = ar[k] * br[k] + ai[k] * bi[k];
        pi[k] = ai[k] * br[k] - ar[k] * bi[k];
    }
    const float scale = 1.0f / static_cast<float>(fft_size_.area());
    plan_->inverse(pr, pi, out, out_stride, placements.height, placements.width, scale, fft_);

    // Per placement, with c the correlation of the axis values and s2 the window's summed
    // squared deviation along the axis (both in axis units, the axis's squared length k2):
    // the score along the axis times the template's share there is c / (sqrt(s2 * k2) * norm).
    spreads_.resize(cols * static_cast<std::size_t>(placements.height));
    axis_spreads(templ.size(), placements, spreads_.data());
    const std::vector<float>& spreads = spreads_;
    const float k2 = static_cast<float>(squared_length(axis_));
    const float flat = static_cast<float>(FLAT_ALONG_AXIS * templ.size().area()) * k2;
    const float inv_norm2 = static_cast<float>(1.0 / (templ.norm() * templ.norm()));
    const float off = static_cast<float>(templ.off_axis());
    const float off2 = off * off;
    const float margin = static_cast<float>(AXIS_BOUND_MARGIN);
    bool nearly_flat = false;
    for (int y = 0; y < placements.height; ++y) {
        float* row = out + static_cast<std::size_t>(y) * out_stride;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < cols; ++x) {
            const float c = row[x];
            const float ratio2 = c * c / (s2[x] * k2) * inv_norm2;
            const float bound = (c > 0.0f ? std::sqrt(ratio2 + off2) : off) + margin;
            nearly_flat |= s2[x] < flat;
            row[x] = s2[x] < flat ? infinite : bound;
        }
    }
    if (!nearly_flat) return;

    // Where the window is nearly flat along the axis, the correlation along it is too small to
    // be told from the rounding, but it is also at most the window's spread along the axis times
    // the template's: with the window's whole spread w and its spread along the axis x, no score
    // exceeds on * x / w + off * sqrt(1 - (x / w)^2), whatever the correlation.
    window_spread(pixels_, templ.size(), placements, spread_work_, inverse_spread_);
    const float on = static_cast<float>(templ.on_axis());
    for (int y = 0; y < placements.height; ++y) {
        float* row = out + static_cast<std::size_t>(y) * out_stride;
        const float* s2 = spreads.data() + static_cast<std::size_t>(y) * cols;
        const float* inverse = inverse_spread_.data() + static_cast<std::size_t>(y) * cols;
        for (std::size_t x = 0; x < cols; ++x) {
            if (s2[x] >= flat) continue;
            if (std::isinf(inverse[x])) {  // flat in every channel: matchTemplate scores 0
                row[x] = margin;
                continue;
            }
            const float share = std::min(std::sqrt(s2[x] / k2) * inverse[x], 1.0f);
            row[x] = on * share + off * std::sqrt(1.0f - share * share) + margin;
        }
    }
}

float AxisPicture::max_bound(const AxisTemplate& templ, cv::Rect placements) {
    const std::size_t cols = static_cast<std::size_t>(placements.width);
    scores_.resize(cols * static_cast<std::size_t>(placements.height));
    bounds(templ, placements, scores_.data(), cols);
    return *std::max_element(scores_.begin(), scores_.end());
}

}  // namespace brakken::core
