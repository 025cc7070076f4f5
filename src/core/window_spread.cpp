#include "core/window_spread.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace brakken::core {

namespace {

constexpr std::size_t CHANNELS = 3;

// Adds (sign 1) or takes away (sign -1) one row of pixels from the column sums.
void add_row(const std::uint8_t* row, std::size_t values, std::int32_t sign, std::int32_t* sum, std::int32_t* sum2) {
    for (std::size_t i = 0; i < values; ++i) {
        const std::int32_t v = row[i];
        sum[i] += sign * v;
        sum2[i] += sign * v * v;
    }
}

// The sums per channel of columns [from, to) of interleaved column sums, added to `out`; twelve
// lanes (four pixels of three channels) at a time so that the loop becomes vector code.
void add_columns(const std::int32_t* sums, std::size_t from, std::size_t to, double* out) {
    double lanes[12] = {};
    std::size_t i = from * CHANNELS;
    const std::size_t end = to * CHANNELS;
    for (; i + 12 <= end; i += 12)
        for (std::size_t j = 0; j < 12; ++j) lanes[j] += sums[i + j];
    for (std::size_t j = 0; j < 12; ++j) out[j % CHANNELS] += lanes[j];
    for (; i < end; ++i) out[(i - from * CHANNELS) % CHANNELS] += sums[i];
}

// Running sums along the row for every channel, kept where windows begin (low[c * n + px], the
// sum of columns [0, px)) and end (high[c * n + px], the sum of columns [0, px + tw)).
void edges(const std::int32_t* sums, std::size_t n, std::size_t tw, double* low, double* high) {
    double run[CHANNELS] = {};
    const std::size_t stop = n + tw - 1;  // columns that exist
    std::size_t x = 0;
    while (x <= stop) {
        if (x >= n && x < tw) {  // no window begins or ends in between: add the stretch at once
            add_columns(sums, x, tw, run);
            x = tw;
            continue;
        }
        for (std::size_t c = 0; c < CHANNELS; ++c) {
            if (x < n) low[c * n + x] = run[c];
            if (x >= tw) high[c * n + x - tw] = run[c];
            if (x < stop) run[c] += sums[x * CHANNELS + c];
        }
        ++x;
    }
}

}  // namespace

void window_spread(const cv::Mat& pixels, cv::Size templ, cv::Rect placements, WindowSpreadWork& work,
                   std::vector<double>& out) {
    CV_Assert(pixels.type() == CV_8UC3);
    const std::size_t tw = static_cast<std::size_t>(templ.width), th = static_cast<std::size_t>(templ.height);
    const std::size_t n = static_cast<std::size_t>(placements.width);
    const std::size_t values = (n + tw - 1) * CHANNELS;
    work.column_sum.assign(values, 0);
    work.column_sum2.assign(values, 0);
    work.low.resize(2 * CHANNELS * n);
    work.high.resize(2 * CHANNELS * n);
    out.resize(n * static_cast<std::size_t>(placements.height));
    std::int32_t* sum = work.column_sum.data();
    std::int32_t* sum2 = work.column_sum2.data();
    const auto row = [&](std::size_t y) {
        return pixels.ptr<std::uint8_t>(placements.y + static_cast<int>(y)) + static_cast<std::size_t>(placements.x) * CHANNELS;
    };
    const double inv_area = 1.0 / static_cast<double>(templ.area());

    for (std::size_t y = 0; y < th; ++y) add_row(row(y), values, 1, sum, sum2);
    for (std::size_t py = 0; py < static_cast<std::size_t>(placements.height); ++py) {
        if (py > 0) {
            add_row(row(py - 1), values, -1, sum, sum2);
            add_row(row(py + th - 1), values, 1, sum, sum2);
        }
        double* low = work.low.data();
        double* high = work.high.data();
        edges(sum, n, tw, low, high);
        edges(sum2, n, tw, low + CHANNELS * n, high + CHANNELS * n);
        double* o = out.data() + py * n;
        for (std::size_t px = 0; px < n; ++px) {
            double mean2 = 0.0, sq = 0.0;
            for (std::size_t c = 0; c < CHANNELS; ++c) {
                const double s = high[c * n + px] - low[c * n + px];
                mean2 += s * s;
                sq += high[(CHANNELS + c) * n + px] - low[(CHANNELS + c) * n + px];
            }
            mean2 *= inv_area;
            const double diff2 = std::max(sq - mean2, 0.0);
            o[px] = diff2 <= std::min(0.5, 10 * FLT_EPSILON * sq) ? 0.0 : std::sqrt(diff2);
        }
    }
}

}  // namespace brakken::core
