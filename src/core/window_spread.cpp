#include "core/window_spread.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/correlation_kernels.hpp"
#include "core/vector_code.hpp"


namespace brakken::core {

namespace {

constexpr std::size_t CHANNELS = 3;
constexpr std::size_t SUMS = 2 * CHANNELS;  // per channel: the sum and the sum of squares

// The column sums of columns [from, to) per channel, added to s (sums) and q (squares); twelve
// lanes (four columns of three channels) so that the loop becomes vector code.
void add_columns(const std::int32_t* sum, const std::int32_t* sq, std::size_t from, std::size_t to, double* s, double* q) {
    std::int64_t lanes[12] = {}, squares[12] = {};
    std::size_t i = from * CHANNELS;
    const std::size_t end = to * CHANNELS;
    for (; i + 12 <= end; i += 12)
        for (std::size_t j = 0; j < 12; ++j) {
            lanes[j] += sum[i + j];
            squares[j] += sq[i + j];
        }
    for (std::size_t j = 0; j < 12; ++j) {
        s[j % CHANNELS] += static_cast<double>(lanes[j]);
        q[j % CHANNELS] += static_cast<double>(squares[j]);
    }
    for (; i < end; ++i) {
        s[(i - from * CHANNELS) % CHANNELS] += sum[i];
        q[(i - from * CHANNELS) % CHANNELS] += sq[i];
    }
}

// Running sums along the column sums (six planes of `length`: three channels' sums, then their
// squares), kept where windows begin and end: plane[x] is the sum of columns [0, x) for x < n
// (where windows begin), and the sums of columns [0, x) for x >= tw, where windows end, follow
// from index min(tw, n); a stretch where no window begins or ends is added at once.
void running_sums(const std::int32_t* sum, const std::int32_t* sq, std::size_t n, std::size_t tw, std::size_t length,
                  double* run) {
    const std::size_t cols = n + tw - 1;
    double* r0 = run;
    double* r1 = run + length;
    double* r2 = run + 2 * length;
    double* q0 = run + 3 * length;
    double* q1 = run + 4 * length;
    double* q2 = run + 5 * length;
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;  // the running sums, kept in registers
    std::size_t j = 0;
    for (std::size_t x = 0; x <= cols; ++x) {
        if (x >= n && x < tw) {
            double s[CHANNELS] = {a, b, c}, q[CHANNELS] = {d, e, f};
            add_columns(sum, sq, x, tw, s, q);
            a = s[0], b = s[1], c = s[2], d = q[0], e = q[1], f = q[2];
            x = tw;
        }
        r0[j] = a, r1[j] = b, r2[j] = c, q0[j] = d, q1[j] = e, q2[j] = f;
        ++j;
        if (x == cols) break;
        const std::int32_t* sx = sum + x * CHANNELS;
        const std::int32_t* qx = sq + x * CHANNELS;
        a += sx[0], b += sx[1], c += sx[2], d += qx[0], e += qx[1], f += qx[2];
    }
}

// Sums over whole windows from running sums along the column sums, in whole numbers modulo
// 2^32 (a difference of two is exact where the sum over a window fits): for windows whose sums
// of squares fit. Six planes of n.
void window_sums(const std::int32_t* sum, const std::int32_t* sq, std::size_t n, std::size_t tw, std::uint32_t* run,
                 std::int32_t* out) {
    const std::size_t cols = n + tw - 1, length = cols + 1;
    std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    for (std::size_t x = 0;; ++x) {
        run[x] = a, run[length + x] = b, run[2 * length + x] = c;
        run[3 * length + x] = d, run[4 * length + x] = e, run[5 * length + x] = f;
        if (x == cols) break;
        const std::int32_t* sx = sum + x * CHANNELS;
        const std::int32_t* qx = sq + x * CHANNELS;
        a += static_cast<std::uint32_t>(sx[0]), b += static_cast<std::uint32_t>(sx[1]), c += static_cast<std::uint32_t>(sx[2]);
        d += static_cast<std::uint32_t>(qx[0]), e += static_cast<std::uint32_t>(qx[1]), f += static_cast<std::uint32_t>(qx[2]);
    }
    for (std::size_t k = 0; k < SUMS; ++k) {
        const std::uint32_t* BRAKKEN_RESTRICT r = run + k * length;
        std::int32_t* BRAKKEN_RESTRICT o = out + k * n;
        for (std::size_t px = 0; px < n; ++px) o[px] = static_cast<std::int32_t>(r[px + tw] - r[px]);
    }
}

// The inverse spread of each window from its sums, as the library works the spread out: the
// squared channel sums over the area, against the sum of squares; infinite where flat.
float inverse_spread(double s0, double s1, double s2, double sq, double inv_area) {
    const double mean2 = (s0 * s0 + s1 * s1 + s2 * s2) * inv_area;
    const double diff2 = sq - mean2 > 0.0 ? sq - mean2 : 0.0;
    const double flat = 10 * FLT_EPSILON * sq < 0.5 ? 10 * FLT_EPSILON * sq : 0.5;
    return diff2 <= flat ? std::numeric_limits<float>::infinity() : static_cast<float>(1.0 / std::sqrt(diff2));
}

// From running sums: window px is [px, px + end) of the planes.
void finish_running(const double* BRAKKEN_RESTRICT run, std::size_t n, std::size_t length, std::size_t end,
                    double inv_area, float* BRAKKEN_RESTRICT out) {
    const double* BRAKKEN_RESTRICT r0 = run;
    const double* BRAKKEN_RESTRICT r1 = run + length;
    const double* BRAKKEN_RESTRICT r2 = run + 2 * length;
    const double* BRAKKEN_RESTRICT q0 = run + 3 * length;
    const double* BRAKKEN_RESTRICT q1 = run + 4 * length;
    const double* BRAKKEN_RESTRICT q2 = run + 5 * length;
    for (std::size_t px = 0; px < n; ++px)
        out[px] = inverse_spread(r0[px + end] - r0[px], r1[px + end] - r1[px], r2[px + end] - r2[px],
                                 (q0[px + end] - q0[px]) + (q1[px + end] - q1[px]) + (q2[px + end] - q2[px]), inv_area);
}

}  // namespace

void window_spread(const cv::Mat& pixels, cv::Size templ, cv::Rect placements, WindowSpreadWork& work,
                   std::vector<float>& out) {
    CV_Assert(pixels.type() == CV_8UC3);
    const std::size_t tw = static_cast<std::size_t>(templ.width), th = static_cast<std::size_t>(templ.height);
    const std::size_t n = static_cast<std::size_t>(placements.width), rows = static_cast<std::size_t>(placements.height);
    // Windows much wider than their number (a title in its search window) all hold the columns
    // from n to tw: those are summed per row at once and stand in the column sums as one column,
    // so the windows span n + 1 columns of n, one, and n - 1.
    const bool folded = tw > 2 * n;
    const std::size_t span = folded ? n + 1 : tw;
    // Small windows among many: sums in whole numbers, where a channel's sum of squares over a
    // window cannot overflow them.
    const bool sliding = !folded && 255.0 * 255.0 * static_cast<double>(templ.area()) <= INT_MAX;
    const std::size_t values = (n + span - 1) * CHANNELS;
    work.column_sum.assign(values, 0);
    work.column_sq.assign(values, 0);
    const std::size_t length = n + std::min(span, n);
    if (sliding) {
        work.windows.resize(SUMS * n);
        work.wrapped.resize(SUMS * (n + tw));
    } else
        work.run.resize(SUMS * length);
    if (folded) work.middle.resize(th * SUMS);
    out.resize(n * rows);
    const auto row = [&](std::size_t y) {
        return pixels.ptr<std::uint8_t>(placements.y + static_cast<int>(y)) + static_cast<std::size_t>(placements.x) * CHANNELS;
    };
    const CorrelationKernels& kernels = correlation_kernels();
    std::int32_t* sum = work.column_sum.data();
    std::int32_t* sq = work.column_sq.data();
    const double inv_area = 1.0 / static_cast<double>(templ.area());

    // Column sums over the windows' height, moved down a row at a time: row `add` comes in, row
    // `sub` (if any) goes out.
    const auto move = [&](std::size_t add, const std::size_t* sub) {
        const std::uint8_t* in = row(add);
        const std::uint8_t* gone = sub ? row(*sub) : nullptr;
        if (!folded) {
            kernels.column_sums(in, gone, values, sum, sq);
            return;
        }
        kernels.column_sums(in, gone, n * CHANNELS, sum, sq);
        kernels.column_sums(in + tw * CHANNELS, gone ? gone + tw * CHANNELS : nullptr, (n - 1) * CHANNELS,
                            sum + (n + 1) * CHANNELS, sq + (n + 1) * CHANNELS);
        // The middle of each row, kept in a ring of the window's height for when it goes out.
        std::int32_t* middle = work.middle.data() + (add % th) * SUMS;
        std::int32_t leaving[SUMS] = {};
        if (sub) std::copy(middle, middle + SUMS, leaving);  // the same slot: *sub % th == add % th
        kernels.channel_sums(in + n * CHANNELS, tw - n, middle);
        for (std::size_t c = 0; c < CHANNELS; ++c) {
            sum[n * CHANNELS + c] += middle[c] - leaving[c];
            sq[n * CHANNELS + c] += middle[CHANNELS + c] - leaving[CHANNELS + c];
        }
    };
    for (std::size_t y = 0; y < th; ++y) move(y, nullptr);
    for (std::size_t py = 0; py < rows; ++py) {
        if (py > 0) {
            const std::size_t leaving = py - 1;
            move(py + th - 1, &leaving);
        }
        float* o = out.data() + py * n;
        if (sliding) {
            window_sums(sum, sq, n, span, work.wrapped.data(), work.windows.data());
            kernels.inverse_spread(n, work.windows.data(), inv_area, o);
        } else {
            running_sums(sum, sq, n, span, length, work.run.data());
            finish_running(work.run.data(), n, length, std::min(span, n), inv_area, o);
        }
    }
}

}  // namespace brakken::core
