#include "mapsearch/shared_match.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace brakken::gamemap {

namespace {

constexpr int CHANNELS = 3;

bool same_content(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    const std::size_t row = a.cols * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), row) != 0) return false;
    return true;
}

// Zero-pads a single-channel float picture to the transform size and transforms it.
void transform(const cv::Mat& plane, cv::Size dft_size, cv::Mat& padded, cv::Mat& spectrum) {
    padded.create(dft_size, CV_32F);
    padded.setTo(0.0f);
    plane.copyTo(padded(cv::Rect(0, 0, plane.cols, plane.rows)));
    cv::dft(padded, spectrum, 0, plane.rows);
}

}  // namespace

void SharedMatch::prepare(const cv::Mat& image) {
    CV_Assert(image.type() == CV_8UC3);
    if (!image_.empty() && same_content(image, image_)) return;
    image.copyTo(image_);
    const cv::Size dft_size(cv::getOptimalDFTSize(image.cols), cv::getOptimalDFTSize(image.rows));
    if (dft_size != dft_size_) templates_.clear();
    dft_size_ = dft_size;
    for (auto& [size, spread] : spreads_) spread.second = false;

    planes_.resize(CHANNELS);
    padded_.resize(CHANNELS);
    channels_.resize(CHANNELS);
    cv::parallel_for_(cv::Range(0, CHANNELS), [&](const cv::Range& range) {
        for (int c = range.start; c < range.end; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            cv::extractChannel(image_, channels_[ci], c);
            cv::Mat& padded = padded_[ci];
            padded.create(dft_size_, CV_32F);
            padded.setTo(0.0f);
            channels_[ci].convertTo(padded(cv::Rect(0, 0, image_.cols, image_.rows)), CV_32F);
            cv::dft(padded, planes_[ci], 0, image_.rows);
        }
    });
    cv::integral(image_, sum_, sqsum_, CV_64F, CV_64F);
}

const SharedMatch::TemplateSpectrum& SharedMatch::spectrum_of(const cv::Mat& tpl) {
    auto it = templates_.find(tpl.data);
    if (it != templates_.end() && same_content(tpl, it->second.source)) return it->second;

    TemplateSpectrum t;
    t.source = tpl.clone();
    const cv::Scalar mean = cv::mean(tpl);
    double sum2 = 0.0;
    t.planes.resize(CHANNELS);
    cv::Mat channel, padded;
    for (int c = 0; c < CHANNELS; ++c) {
        cv::extractChannel(tpl, channel, c);
        channel.convertTo(channel, CV_32F, 1.0, -mean[c]);
        sum2 += channel.dot(channel);
        transform(channel, dft_size_, padded, t.planes[static_cast<std::size_t>(c)]);
    }
    t.norm = std::sqrt(sum2);
    t.flat = sum2 / tpl.total() < DBL_EPSILON;
    return templates_.insert_or_assign(tpl.data, std::move(t)).first->second;
}

// sqrt of the summed channel variances times the area, per placement; 0 where the window is
// too even to say anything (the rule cv::matchTemplate applies).
const cv::Mat& SharedMatch::spread_of(cv::Size tpl_size) {
    auto& [spread, current] = spreads_[std::make_pair(tpl_size.width, tpl_size.height)];
    if (current) return spread;
    const int rows = image_.rows - tpl_size.height + 1, cols = image_.cols - tpl_size.width + 1;
    spread.create(rows, cols, CV_64F);
    const double inv_area = 1.0 / tpl_size.area();
    const int tw = tpl_size.width * CHANNELS;
    for (int y = 0; y < rows; ++y) {
        const double* s0 = sum_.ptr<double>(y);
        const double* s1 = sum_.ptr<double>(y + tpl_size.height);
        const double* q0 = sqsum_.ptr<double>(y);
        const double* q1 = sqsum_.ptr<double>(y + tpl_size.height);
        double* out = spread.ptr<double>(y);
        for (int x = 0; x < cols; ++x) {
            const int i = x * CHANNELS;
            double mean2 = 0.0, sum2 = 0.0;
            for (int k = 0; k < CHANNELS; ++k) {
                const double s = s1[i + tw + k] - s1[i + k] - s0[i + tw + k] + s0[i + k];
                mean2 += s * s;
                sum2 += q1[i + tw + k] - q1[i + k] - q0[i + tw + k] + q0[i + k];
            }
            const double diff2 = std::max(sum2 - mean2 * inv_area, 0.0);
            out[x] = diff2 <= std::min(0.5, 10 * FLT_EPSILON * sum2) ? 0.0 : std::sqrt(diff2);
        }
    }
    current = true;
    return spread;
}

void SharedMatch::scores(const cv::Mat& tpl, cv::Mat& out) {
    CV_Assert(tpl.type() == CV_8UC3 && tpl.cols <= image_.cols && tpl.rows <= image_.rows);
    const int rows = image_.rows - tpl.rows + 1, cols = image_.cols - tpl.cols + 1;
    out.create(rows, cols, CV_32F);
    const TemplateSpectrum& t = spectrum_of(tpl);
    if (t.flat) {
        out.setTo(1.0f);
        return;
    }
    // Correlation with the zero-mean template is the numerator of the normalised score.
    for (int c = 0; c < CHANNELS; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        cv::mulSpectrums(planes_[ci], t.planes[ci], c == 0 ? accumulated_ : product_, 0, true);
        if (c > 0) accumulated_ += product_;
    }
    cv::dft(accumulated_, correlation_, cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT, rows);

    const cv::Mat& spread = spread_of(tpl.size());
    for (int y = 0; y < rows; ++y) {
        const float* num = correlation_.ptr<float>(y);
        const double* d = spread.ptr<double>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            const double n = num[x], den = d[x] * t.norm;
            double v;
            if (std::fabs(n) < den)
                v = n / den;
            else if (std::fabs(n) < den * 1.125)
                v = n > 0 ? 1.0 : -1.0;
            else
                v = 0.0;
            o[x] = static_cast<float>(v);
        }
    }
}

}  // namespace brakken::gamemap
