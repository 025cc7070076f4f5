/*
 * Sums 8-bit pixels in whole numbers and turns the sums into correlation scores and into a count
 * of placements. For the scores, inverse_spread makes reciprocals of the windows' spreads from
 * their sums, and normalise multiplies them into the raw products. For the bound, axis values from
 * axis_row slide through move_columns, window_deviations works on running sums along a row, and
 * count_open tests the outcome. The functions keep no state between calls: running totals live in
 * the caller's arrays.
 */
#pragma once
// The loops of the correlation's statistics and of the colour-axis bound
// (core/correlation_kernels.hpp), a header of loops compiled once per instruction set
// (core/vector_code.hpp). Both builds must give the same numbers to the bit: the bound's count
// of open placements is checked against a pick made outside these loops. So the builds never
// fuse a multiply and an add (their files are compiled without contraction).

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/conj_product.hpp"
#include "core/correlation_kernels.hpp"
#include "core/vector_code.hpp"

#ifndef BRAKKEN_LOOPS_BUILD
#error "define BRAKKEN_LOOPS_BUILD before including core/correlation_loops.hpp"
#endif

namespace brakken::core::BRAKKEN_LOOPS_BUILD {

namespace {

void conj_product3(std::size_t n, const float* a_re, const float* a_im, const float* b_re, const float* b_im,
                   float* out_re, float* out_im) {
    conj_product<3>(n, a_re, a_im, b_re, b_im, out_re, out_im);
}

void conj_product1(std::size_t n, const float* a_re, const float* a_im, const float* b_re, const float* b_im,
                   float* out_re, float* out_im) {
    conj_product<1>(n, a_re, a_im, b_re, b_im, out_re, out_im);
}

// Updates the totals rather than setting them, so sum and sq must start at zero, and a row passed
// as sub must have been added before.
void column_sums(const std::uint8_t* add, const std::uint8_t* sub, std::size_t count, std::int32_t* sum,
                 std::int32_t* sq) {
    const std::uint8_t* BRAKKEN_RESTRICT a = add;
    std::int32_t* BRAKKEN_RESTRICT s = sum;
    std::int32_t* BRAKKEN_RESTRICT q = sq;
    if (!sub) {
        BRAKKEN_IVDEP
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t v = a[i];
            s[i] += v;
            // 255 x 255 = 65025 still fits 16 bits, so the narrowing loses nothing.
            q[i] += static_cast<std::uint16_t>(v * v);
        }
        return;
    }
    const std::uint8_t* BRAKKEN_RESTRICT b = sub;
    BRAKKEN_IVDEP
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t v = a[i], u = b[i];
        s[i] += static_cast<std::int32_t>(v) - static_cast<std::int32_t>(u);
        // Both squares are widened before the subtraction because the difference may be negative:
        // 10 coming in for 20 gives 100 - 400 = -300.
        q[i] += static_cast<std::int32_t>(static_cast<std::uint16_t>(v * v)) - static_cast<std::int32_t>(static_cast<std::uint16_t>(u * u));
    }
}

// Overwrites out. The totals have 32 bits, so a channel's sum of squares is sure to fit for up to
// 33025 pixels (33025 x 65025 < 2^31).
void channel_sums(const std::uint8_t* row, std::size_t pixels, std::int32_t* out) {
    // 48 lanes: sixteen pixels of three channels, whole vectors of any width.
    constexpr std::size_t LANES = 48;
    std::int32_t lanes[LANES] = {}, squares[LANES] = {};
    const std::uint8_t* BRAKKEN_RESTRICT p = row;
    const std::size_t whole = pixels / 16 * LANES;
    for (std::size_t i = 0; i < whole; i += LANES) {
        BRAKKEN_IVDEP
        for (std::size_t j = 0; j < LANES; ++j) {
            const std::uint16_t v = p[i + j];
            lanes[j] += v;
            squares[j] += static_cast<std::uint16_t>(v * v);
        }
    }
    std::int32_t s0 = 0, s1 = 0, s2 = 0, q0 = 0, q1 = 0, q2 = 0;
    // 48 is a multiple of 3, so lane j has gathered channel j % 3 alone.
    for (std::size_t j = 0; j < LANES; j += 3) {
        s0 += lanes[j], s1 += lanes[j + 1], s2 += lanes[j + 2];
        q0 += squares[j], q1 += squares[j + 1], q2 += squares[j + 2];
    }
    for (std::size_t i = whole; i < pixels * 3; i += 3) {
        const std::int32_t a = p[i], b = p[i + 1], c = p[i + 2];
        s0 += a, s1 += b, s2 += c;
        q0 += a * a, q1 += b * b, q2 += c * c;
    }
    out[0] = s0, out[1] = s1, out[2] = s2, out[3] = q0, out[4] = q1, out[5] = q2;
}

void window_sums(const std::uint8_t* window, std::size_t window_step, const std::uint8_t* templ, std::size_t templ_step,
                 std::size_t width, std::size_t height, std::int64_t* out) {
    // 24 lanes: eight pixels of three channels, so that lane j always holds channel j % 3. The
    // lanes hold 32 bits; they are emptied into the totals before a square could overflow them.
    constexpr std::size_t LANES = 24;
    constexpr std::size_t MOST_BLOCKS = 30000;  // 30000 x 255^2 < 2^31
    std::int32_t sums[LANES] = {}, squares[LANES] = {}, cross[LANES] = {};
    std::int64_t s[3] = {}, x[3] = {}, q = 0;
    const auto empty_lanes = [&] {
        for (std::size_t j = 0; j < LANES; ++j) {
            s[j % 3] += sums[j];
            x[j % 3] += cross[j];
            q += squares[j];
            sums[j] = squares[j] = cross[j] = 0;
        }
    };
    const std::size_t bytes = width * 3, whole = bytes / LANES * LANES;
    std::size_t blocks = 0;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* BRAKKEN_RESTRICT w = window + y * window_step;
        const std::uint8_t* BRAKKEN_RESTRICT t = templ + y * templ_step;
        // Tested before the row is added, so a lane holds at most MOST_BLOCKS squares, provided
        // that one row has no more blocks than that (240000 pixels).
        if (blocks + whole / LANES > MOST_BLOCKS) {
            empty_lanes();
            blocks = 0;
        }
        blocks += whole / LANES;
        for (std::size_t i = 0; i < whole; i += LANES) {
            BRAKKEN_IVDEP
            for (std::size_t j = 0; j < LANES; ++j) {
                const std::int32_t v = w[i + j];
                sums[j] += v;
                squares[j] += v * v;
                cross[j] += v * static_cast<std::int32_t>(t[i + j]);
            }
        }
        // The row's last bytes go straight to the 64-bit totals: width 10 gives 30 bytes, 24 for
        // the lanes and 6 here. As whole is a multiple of 3, i % 3 is still the channel.
        for (std::size_t i = whole; i < bytes; ++i) {
            const std::int64_t v = w[i];
            s[i % 3] += v;
            q += v * v;
            x[i % 3] += v * t[i];
        }
    }
    empty_lanes();
    out[0] = s[0], out[1] = s[1], out[2] = s[2], out[3] = x[0], out[4] = x[1], out[5] = x[2], out[6] = q;
}

void normalise(std::size_t n, const float* num, const float* inverse, float scale, float* out) {
    BRAKKEN_IVDEP
    for (std::size_t i = 0; i < n; ++i) {
        // With an infinite inverse, r is infinite, or NaN when num is 0; comparisons with NaN are
        // false, so both end as 0 below. Otherwise 1.05 gives 1, -1.1 gives -1 and 1.2 gives 0.
        const float r = num[i] * inverse[i] * scale;
        const float a = r < 0.0f ? -r : r;
        const float sign = r > 0.0f ? 1.0f : -1.0f;
        out[i] = a < 1.0f ? r : (a < 1.125f ? sign : 0.0f);
    }
}

void inverse_spread(std::size_t n, const std::int32_t* sums, double inv_area, float* out) {
    const std::int32_t* BRAKKEN_RESTRICT s0 = sums;
    const std::int32_t* BRAKKEN_RESTRICT s1 = sums + n;
    const std::int32_t* BRAKKEN_RESTRICT s2 = sums + 2 * n;
    const std::int32_t* BRAKKEN_RESTRICT q0 = sums + 3 * n;
    const std::int32_t* BRAKKEN_RESTRICT q1 = sums + 4 * n;
    const std::int32_t* BRAKKEN_RESTRICT q2 = sums + 5 * n;
    float* BRAKKEN_RESTRICT o = out;
    const float infinity = BRAKKEN_INFINITYF;
    BRAKKEN_IVDEP
    for (std::size_t i = 0; i < n; ++i) {
        // In double, as the library: a nearly flat window's spread is a small difference.
        const double a = s0[i], b = s1[i], c = s2[i];
        // Converted one by one, since three 32-bit sums of squares could overflow if added as
        // whole numbers.
        const double sq = static_cast<double>(q0[i]) + static_cast<double>(q1[i]) + static_cast<double>(q2[i]);
        const double mean2 = (a * a + b * b + c * c) * inv_area;
        const double diff2 = sq - mean2 > 0.0 ? sq - mean2 : 0.0;
        // The flat limit is ten float epsilons of the sum of squares, capped at 0.5 from about
        // 419430 on. An all-zero window has diff2 = flat = 0, which the <= below still takes as
        // flat.
        const double flat = 10 * 1.1920928955078125e-07 * sq < 0.5 ? 10 * 1.1920928955078125e-07 * sq : 0.5;
        const float spread2 = static_cast<float>(diff2);
        o[i] = diff2 <= flat ? infinity : 1.0f / BRAKKEN_SQRTF(spread2);
    }
}

std::int32_t axis_row(const std::uint8_t* row, int w, int w0, int w1, int w2, std::int16_t* out) {
    std::int32_t total = 0;
    for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + 3 * x;
        // The weighted sum must fit 16 bits: weights whose absolute values add up to 128 reach at
        // most 128 x 255 = 32640.
        out[x] = static_cast<std::int16_t>(w0 * p[0] + w1 * p[1] + w2 * p[2]);
        total += out[x];
    }
    return total;
}

void move_columns(const std::int16_t* add, const std::int16_t* remove, std::size_t cols, std::int32_t* sum,
                  std::int64_t* sq) {
    if (remove) {
        for (std::size_t x = 0; x < cols; ++x) {
            sum[x] += add[x] - remove[x];
            // The products are worked out in int: each is at most 2^30, so their difference fits
            // before it joins the 64-bit total.
            sq[x] += add[x] * add[x] - remove[x] * remove[x];
        }
        return;
    }
    for (std::size_t x = 0; x < cols; ++x) {
        sum[x] += add[x];
        sq[x] += add[x] * add[x];
    }
}

void window_deviations(const std::uint32_t* rs, const std::int64_t* rq, std::size_t n, std::size_t tw, double inv_area,
                       float* out) {
    const std::uint32_t* BRAKKEN_RESTRICT s = rs;
    const std::int64_t* BRAKKEN_RESTRICT q = rq;
    float* BRAKKEN_RESTRICT o = out;
    // A window's sum of squares is whole, not negative and below 2^52: set into the mantissa of
    // 2^52, it becomes a double exactly, in vector code (AVX2 has no conversion of 64-bit
    // whole numbers).
    constexpr std::uint64_t TWO_52_BITS = 0x4330000000000000ull;
    constexpr double TWO_52 = 4503599627370496.0;
    BRAKKEN_IVDEP
    for (std::size_t px = 0; px < n; ++px) {
        // Unsigned subtraction undoes a wrap: from 4294967290 to 4 the difference is 10. The cast
        // then restores the sign of a negative sum. The last window reads index n - 1 + tw, so rs
        // and rq need n + tw entries.
        const double sum = static_cast<std::int32_t>(s[px + tw] - s[px]);
        // The or acts as an addition because the whole number leaves the exponent bits clear: 5
        // becomes the double 2^52 + 5, and taking 2^52 away leaves 5.0.
        const std::uint64_t bits = static_cast<std::uint64_t>(q[px + tw] - q[px]) | TWO_52_BITS;
        const double squares = std::bit_cast<double>(bits) - TWO_52;
        const double deviation = squares - sum * sum * inv_area;
        o[px] = static_cast<float>(deviation > 0.0 ? deviation : 0.0);
    }
}

OpenCount count_open(const float* c, const float* s2, std::size_t n, float need, float flat) {
    int open = 0, nearly_flat = 0;
    for (std::size_t x = 0; x < n; ++x) {
        const bool bounded = s2[x] >= flat;
        // Squaring avoids a root but loses the sign, hence the test c > 0. With need 0.25 and s2
        // 100, c = 6 passes (36 >= 25) and c = 4 does not.
        open += (c[x] > 0.0f) & (c[x] * c[x] >= need * s2[x]) & bounded;
        nearly_flat += !bounded;
    }
    return {open, nearly_flat};
}

}  // namespace

// The initialisers match the struct's fields by position, so their order must follow
// CorrelationKernels; conj_product3 and conj_product1 share a signature, and swapping them would
// still compile.
CorrelationKernels correlation_kernel_table() {
    return {&conj_product3, &conj_product1,  &column_sums, &channel_sums,      &window_sums, &normalise,
            &inverse_spread, &axis_row,      &move_columns, &window_deviations, &count_open};
}

}  // namespace brakken::core::BRAKKEN_LOOPS_BUILD
