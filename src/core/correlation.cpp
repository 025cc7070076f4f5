#include "core/correlation.hpp"

#include "core/correlation_kernels.hpp"
#include "core/window_spread.hpp"
#include "core/per_thread.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brakken::core {

namespace {

constexpr int CHANNELS = 3;

// Buffers of one thread, grown to the largest work seen and then kept.
struct Scratch {
    FftBuffer<float> product_re, product_im;
    std::vector<float> scores;  // the placements of one call
    FftScratch<float> fft;
    CorrTemplate::Spectra once;  // of a template searched for once
};

Scratch& scratch() {
    return per_thread<Scratch>();
}

template <class V>
void grow(V& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}


}  // namespace

cv::Size corr_fft_size(cv::Size picture) { return {fft_even_length(picture.width), fft_length(picture.height)}; }

CorrTemplate::CorrTemplate(const cv::Mat& picture) : size_(picture.size()) {
    CV_Assert(picture.type() == CV_8UC3 && !picture.empty());
    const std::size_t area = static_cast<std::size_t>(size_.area());
    std::int64_t sum[CHANNELS] = {}, sum2[CHANNELS] = {};
    for (int y = 0; y < size_.height; ++y) {
        const uchar* row = picture.ptr<uchar>(y);
        for (int x = 0; x < size_.width * CHANNELS; x += CHANNELS)
            for (int c = 0; c < CHANNELS; ++c) {
                sum[c] += row[x + c];
                sum2[c] += row[x + c] * row[x + c];
            }
    }
    // As the library's meanStdDev and its normalisation work them out.
    const double inv_area = 1.0 / static_cast<double>(area);
    double mean[CHANNELS], variance = 0.0;
    for (int c = 0; c < CHANNELS; ++c) {
        mean[c] = static_cast<double>(sum[c]) * inv_area;
        const double sdv = std::sqrt(std::max(static_cast<double>(sum2[c]) * inv_area - mean[c] * mean[c], 0.0));
        variance += sdv * sdv;
    }
    flat_ = variance < DBL_EPSILON;
    norm_ = std::sqrt(variance) / std::sqrt(inv_area);
    picture.copyTo(pixels_);
    for (int c = 0; c < CHANNELS; ++c) {
        mean_[static_cast<std::size_t>(c)] = static_cast<float>(mean[c]);
        sum_[static_cast<std::size_t>(c)] = sum[c];
    }
}

float CorrTemplate::score_at(const cv::Mat& picture, cv::Point at) const {
    CV_Assert(picture.type() == CV_8UC3 && at.x >= 0 && at.y >= 0 && at.x + size_.width <= picture.cols &&
              at.y + size_.height <= picture.rows);
    if (flat_) return 1.0f;
    // Whole numbers throughout, so the sums do not depend on their order.
    std::int64_t sums[2 * CHANNELS + 1];
    correlation_kernels().window_sums(picture.ptr<uchar>(at.y) + at.x * CHANNELS, picture.step[0], pixels_.data,
                                      pixels_.step[0], static_cast<std::size_t>(size_.width),
                                      static_cast<std::size_t>(size_.height), sums);
    const std::int64_t* sum = sums;
    const std::int64_t* cross = sums + CHANNELS;
    const std::int64_t squares = sums[2 * CHANNELS];
    // The correlation with the template less its means, and the window's spread, by the rules
    // of the transformed scores (core/window_spread.hpp and the normalisation).
    const double inv_area = 1.0 / static_cast<double>(size_.area());
    double num = 0.0, mean2 = 0.0;
    for (int c = 0; c < CHANNELS; ++c) {
        num += static_cast<double>(cross[c]) - static_cast<double>(sum[c]) * static_cast<double>(sum_[static_cast<std::size_t>(c)]) * inv_area;
        mean2 += static_cast<double>(sum[c]) * static_cast<double>(sum[c]) * inv_area;
    }
    const double sq = static_cast<double>(squares);
    const double diff2 = std::max(sq - mean2, 0.0);
    if (diff2 <= std::min(0.5, 10 * FLT_EPSILON * sq)) return 0.0f;
    const double t = std::sqrt(diff2) * norm_;
    if (std::abs(num) < t) return static_cast<float>(num / t);
    if (std::abs(num) < t * 1.125) return num > 0 ? 1.0f : -1.0f;
    return 0.0f;
}

const CorrTemplate::Spectra& CorrTemplate::spectra(cv::Size fft_size, cv::Point corner) const {
    return spectra_.get(fft_size, corner, size_, [&](const RealFft2d<float>&) {
        Spectra out;
        spectra_into(fft_size, corner, out);
        return out;
    });
}

void CorrTemplate::spectra_into(cv::Size fft_size, cv::Point corner, Spectra& out) const {
    CV_Assert(corner.x >= 0 && corner.y >= 0 && corner.x + size_.width <= fft_size.width &&
              corner.y + size_.height <= fft_size.height);
    const RealFft2d<float>& plan = real_fft_plan<float>(fft_size.height, fft_size.width);
    const std::size_t n = plan.spectrum_size();
    out.re.resize(n * CHANNELS);
    out.im.resize(n * CHANNELS);
    // The thread's buffers, which the picture's own transform of this size has already grown.
    plan.forward_bgr(pixels_.ptr<std::uint8_t>(), pixels_.step, size_.height, size_.width, corner.x, corner.y,
                     mean_.data(), out.re.data(), out.im.data(), scratch().fft);
}

void CorrPicture::assign(const cv::Mat& picture) {
    CV_Assert(picture.type() == CV_8UC3 && !picture.empty());
    pixels_ = picture;
    const cv::Size fft = corr_fft_size(picture.size());
    if (!plan_ || fft != fft_size_) plan_ = &real_fft_plan<float>(fft.height, fft.width);
    fft_size_ = fft;
    const std::size_t n = plan_->spectrum_size();
    spec_re_.resize(n * CHANNELS);
    spec_im_.resize(n * CHANNELS);
    {
        std::lock_guard lock(spread_mutex_);
        for (auto& s : spreads_) s->current = false;
    }

    // Each channel less its mean: the template's means are removed, so this changes nothing but
    // the size of the numbers the transform carries, and so its rounding.
    // Every fourth row is enough to centre the numbers.
    const int w = pixels_.cols, h = pixels_.rows;
    std::int64_t sum[CHANNELS] = {};
    int sampled = 0;
    for (int y = 0; y < h; y += 4, ++sampled) {
        const uchar* row = pixels_.ptr<uchar>(y);
        for (int x = 0; x < w * CHANNELS; x += CHANNELS)
            for (int c = 0; c < CHANNELS; ++c) sum[c] += row[x + c];
    }
    float offset[CHANNELS];
    for (int c = 0; c < CHANNELS; ++c) offset[c] = static_cast<float>(std::round(static_cast<double>(sum[c]) / static_cast<double>(w * sampled)));
    plan_->forward_bgr(pixels_.ptr<std::uint8_t>(), pixels_.step, h, w, 0, 0, offset, spec_re_.data(), spec_im_.data(), scratch().fft);
}

const std::vector<float>& CorrPicture::spread(cv::Size templ, cv::Rect placements) const {
    std::lock_guard lock(spread_mutex_);
    Spread* slot = nullptr;
    for (auto& s : spreads_)
        if (s->templ == templ && s->placements == placements) {
            if (s->current) return s->values;
            slot = s.get();
        }
    if (!slot)
        for (auto& s : spreads_)
            if (!s->current) slot = s.get();
    if (!slot) slot = spreads_.emplace_back(std::make_unique<Spread>()).get();
    slot->templ = templ;
    slot->placements = placements;

    window_spread(pixels_, templ, placements, slot->work, slot->values);
    slot->current = true;
    return slot->values;
}

void CorrPicture::score_area(const CorrTemplate& templ, cv::Rect placements, float* out, std::size_t out_stride,
                             const CorrTemplate::Spectra* spectra) const {
    const std::size_t pw = static_cast<std::size_t>(placements.width);
    if (templ.flat()) {
        for (int y = 0; y < placements.height; ++y) std::fill_n(out + static_cast<std::size_t>(y) * out_stride, pw, 1.0f);
        return;
    }
    const CorrTemplate::Spectra& t = spectra ? *spectra : templ.spectra(fft_size_, placements.tl());
    Scratch& s = scratch();
    const std::size_t n = plan_->spectrum_size();
    float* pr = s.product_re.reserve(n);
    float* pi = s.product_im.reserve(n);
    // The correlation spectrum summed over the channels: picture times conjugate template.
    correlation_kernels().conj_product3(n, spec_re_.data(), spec_im_.data(), t.re.data(), t.im.data(), pr, pi);
    const float scale = 1.0f / static_cast<float>(fft_size_.area());
    plan_->inverse(pr, pi, out, out_stride, placements.height, placements.width, scale, s.fft);

    // matchTemplate's last step: the correlation over the window's and the template's spread.
    const std::vector<float>& inverse = spread(templ.size(), placements);
    const auto normalise = correlation_kernels().normalise;
    const auto inv_norm = static_cast<float>(1.0 / templ.norm());
    for (int y = 0; y < placements.height; ++y) {
        float* row = out + static_cast<std::size_t>(y) * out_stride;
        normalise(pw, row, inverse.data() + static_cast<std::size_t>(y) * pw, inv_norm, row);
    }
}

void CorrPicture::scores(const CorrTemplate& templ, cv::Mat& out) const {
    CV_Assert(fits(templ.size()));
    const cv::Rect all(0, 0, size().width - templ.size().width + 1, size().height - templ.size().height + 1);
    out.create(all.size(), CV_32F);
    score_area(templ, all, out.ptr<float>(), out.step1());
}

void CorrPicture::scores_once(const CorrTemplate& templ, cv::Mat& out) const {
    CV_Assert(fits(templ.size()));
    const cv::Rect all(0, 0, size().width - templ.size().width + 1, size().height - templ.size().height + 1);
    Scratch& s = scratch();
    if (!templ.flat()) templ.spectra_into(fft_size_, {0, 0}, s.once);
    out.create(all.size(), CV_32F);
    score_area(templ, all, out.ptr<float>(), out.step1(), &s.once);
}

CorrMatch CorrPicture::best(const CorrTemplate& templ) const {
    CV_Assert(fits(templ.size()));
    return best(templ, {0, 0, size().width - templ.size().width + 1, size().height - templ.size().height + 1});
}

CorrMatch CorrPicture::best(const CorrTemplate& templ, cv::Rect placements) const {
    return best_of(templ, placements, nullptr);
}

CorrMatch CorrPicture::best_once(const CorrTemplate& templ) const {
    CV_Assert(fits(templ.size()));
    Scratch& s = scratch();
    if (!templ.flat()) templ.spectra_into(fft_size_, {0, 0}, s.once);
    return best_of(templ, {0, 0, size().width - templ.size().width + 1, size().height - templ.size().height + 1}, &s.once);
}

CorrMatch CorrPicture::best_of(const CorrTemplate& templ, cv::Rect placements, const CorrTemplate::Spectra* spectra) const {
    const cv::Rect valid(0, 0, size().width - templ.size().width + 1, size().height - templ.size().height + 1);
    CV_Assert(fits(templ.size()) && (placements & valid) == placements && !placements.empty());
    Scratch& s = scratch();
    const std::size_t pw = static_cast<std::size_t>(placements.width);
    grow(s.scores, pw * static_cast<std::size_t>(placements.height));
    score_area(templ, placements, s.scores.data(), pw, spectra);
    CorrMatch best{-std::numeric_limits<double>::infinity(), placements.tl()};
    float top = -std::numeric_limits<float>::infinity();
    for (int y = 0; y < placements.height; ++y) {
        const float* row = s.scores.data() + static_cast<std::size_t>(y) * pw;
        for (std::size_t x = 0; x < pw; ++x)
            if (row[x] > top) {
                top = row[x];
                best.loc = {placements.x + static_cast<int>(x), placements.y + y};
            }
    }
    best.score = top;
    return best;
}

}  // namespace brakken::core
