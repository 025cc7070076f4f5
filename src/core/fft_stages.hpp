/*
 * Carries out the three strip operations of the transform: butterfly passes, square tile
 * transposes, and splitting pixels into channels. fft_kernel_table() hands them out as function
 * pointers. A butterfly call goes through run_pass and pass, which turn the run-time direction and
 * radix into template arguments, then through pass_radix, which walks the rows and calls one radix
 * function per group of R rows. Nothing is kept between calls: the caller supplies the buffers,
 * the twiddles and the right m and s for each pass, and runs the passes in order, since each one
 * reads the rows its predecessor wrote.
 */
#pragma once
// The butterfly passes of the batched transform (core/fft.hpp), a header of loops compiled once
// per instruction set (core/vector_code.hpp).
//
// One pass of radix r (Stockham order, decimation in frequency): the transform has `n` rows,
// `s` is the product of the radices already done and m = n / (s r). For every p < m and every
// row q < s of a block, the r inputs x[q + s (p + j m)] make the r outputs
// y[q + s (r p + k)] = w^(p k) * sum_j x[q + s (p + j m)] * e^(-+2 pi i j k / r), w = e^(-+2 pi i s / n).
// Each row is `batch` values wide, and rows q of a block lie one after the other, so the inner
// loops run over s * batch contiguous values: the compiler vectorises them whatever the radix.

#include <cstddef>
#include <cstdint>

#include "core/fft_kernels.hpp"
#include "core/vector_code.hpp"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#ifndef BRAKKEN_LOOPS_BUILD
#error "define BRAKKEN_LOOPS_BUILD before including core/fft_stages.hpp"
#endif

namespace brakken::core::BRAKKEN_LOOPS_BUILD {

namespace {

// Multiplies (re, im) by the twiddle (wr, wi).
#define BRAKKEN_TWIDDLE(re, im, wr, wi)        \
    do {                                       \
        const T tr_ = (re) * (wr) - (im) * (wi); \
        (im) = (re) * (wi) + (im) * (wr);        \
        (re) = tr_;                            \
    } while (0)

// Sum and difference of two rows, over V columns. The restrict pointers promise that input and
// output do not overlap, so a pass can't run in place. With Twiddled false, w is never read. The
// other radix functions keep the same rules.
template <class T, int V, bool Inverse, bool Twiddled>
BRAKKEN_INLINE void radix2(const T* BRAKKEN_RESTRICT xr, const T* BRAKKEN_RESTRICT xi, std::size_t in_step,
                            T* BRAKKEN_RESTRICT yr, T* BRAKKEN_RESTRICT yi, std::size_t out_step, const T* w) {
    const T* BRAKKEN_RESTRICT x0r = xr + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1r = xr + 1 * in_step;
    const T* BRAKKEN_RESTRICT x0i = xi + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1i = xi + 1 * in_step;
    T* BRAKKEN_RESTRICT y0r = yr + 0 * out_step;
    T* BRAKKEN_RESTRICT y1r = yr + 1 * out_step;
    T* BRAKKEN_RESTRICT y0i = yi + 0 * out_step;
    T* BRAKKEN_RESTRICT y1i = yi + 1 * out_step;
    const T w1r = Twiddled ? w[0] : T(1);
    // The table holds the forward twiddles; the inverse needs their conjugates, so flipping the
    // sign here lets one table serve both directions.
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    BRAKKEN_IVDEP
    for (int t = 0; t < V; ++t) {
        // All inputs of a column are read into locals before its outputs are written. For the real
        // inputs 3 and 1 the outputs are 4 and, before the twiddle, 2.
        const T ar = x0r[t], ai = x0i[t], br = x1r[t], bi = x1i[t];
        y0r[t] = ar + br;
        y0i[t] = ai + bi;
        T dr = ar - br, di = ai - bi;
        if constexpr (Twiddled) BRAKKEN_TWIDDLE(dr, di, w1r, w1i);
        y1r[t] = dr;
        y1i[t] = di;
    }
}

// Inputs 1 and 2 enter through their sum and difference, because their factors are conjugates of
// each other; outputs 1 and 2 then share nearly all the arithmetic. Twiddles come as w[0..1] for
// output 1 and w[2..3] for output 2.
template <class T, int V, bool Inverse, bool Twiddled>
BRAKKEN_INLINE void radix3(const T* BRAKKEN_RESTRICT xr, const T* BRAKKEN_RESTRICT xi, std::size_t in_step,
                            T* BRAKKEN_RESTRICT yr, T* BRAKKEN_RESTRICT yi, std::size_t out_step, const T* w) {
    const T* BRAKKEN_RESTRICT x0r = xr + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1r = xr + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2r = xr + 2 * in_step;
    const T* BRAKKEN_RESTRICT x0i = xi + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1i = xi + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2i = xi + 2 * in_step;
    T* BRAKKEN_RESTRICT y0r = yr + 0 * out_step;
    T* BRAKKEN_RESTRICT y1r = yr + 1 * out_step;
    T* BRAKKEN_RESTRICT y2r = yr + 2 * out_step;
    T* BRAKKEN_RESTRICT y0i = yi + 0 * out_step;
    T* BRAKKEN_RESTRICT y1i = yi + 1 * out_step;
    T* BRAKKEN_RESTRICT y2i = yi + 2 * out_step;
    const T half = T(0.5);
    // The sign of s is all that tells the directions apart in the butterfly itself; it decides
    // which of outputs 1 and 2 gets the positive sine term.
    const T s = Inverse ? T(-0.86602540378443864676) : T(0.86602540378443864676);  // sin(2 pi / 3)
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    const T w2r = Twiddled ? w[2] : T(1);
    const T w2i = Twiddled ? (Inverse ? -w[3] : w[3]) : T(0);
    BRAKKEN_IVDEP
    for (int t = 0; t < V; ++t) {
        const T ar = x0r[t], ai = x0i[t];
        const T sr = x1r[t] + x2r[t], si = x1i[t] + x2i[t];
        const T dr = x1r[t] - x2r[t], di = x1i[t] - x2i[t];
        y0r[t] = ar + sr;
        y0i[t] = ai + si;
        // The cosines of 2 pi / 3 and 4 pi / 3 are both -1/2, so this part is common to outputs 1
        // and 2. Forward on the real inputs 1, 2, 3: sum 5 and difference -1 give y0 = 6, m = -1.5
        // and n = 0.866i, so the outputs are -1.5 + 0.866i and -1.5 - 0.866i.
        const T mr = ar - half * sr, mi = ai - half * si;
        // -i s (d): (s di, -s dr)
        const T nr = s * di, ni = -s * dr;
        T b1r = mr + nr, b1i = mi + ni;
        T b2r = mr - nr, b2i = mi - ni;
        if constexpr (Twiddled) {
            BRAKKEN_TWIDDLE(b1r, b1i, w1r, w1i);
            BRAKKEN_TWIDDLE(b2r, b2i, w2r, w2i);
        }
        y1r[t] = b1r;
        y1i[t] = b1i;
        y2r[t] = b2r;
        y2i[t] = b2i;
    }
}

// Two layers of radix 2 in one pass. The factors inside are 1, -1, i and -i, so apart from the
// twiddles it needs no multiplication, just additions, swaps and sign changes.
template <class T, int V, bool Inverse, bool Twiddled>
BRAKKEN_INLINE void radix4(const T* BRAKKEN_RESTRICT xr, const T* BRAKKEN_RESTRICT xi, std::size_t in_step,
                            T* BRAKKEN_RESTRICT yr, T* BRAKKEN_RESTRICT yi, std::size_t out_step, const T* w) {
    const T* BRAKKEN_RESTRICT x0r = xr + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1r = xr + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2r = xr + 2 * in_step;
    const T* BRAKKEN_RESTRICT x3r = xr + 3 * in_step;
    const T* BRAKKEN_RESTRICT x0i = xi + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1i = xi + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2i = xi + 2 * in_step;
    const T* BRAKKEN_RESTRICT x3i = xi + 3 * in_step;
    T* BRAKKEN_RESTRICT y0r = yr + 0 * out_step;
    T* BRAKKEN_RESTRICT y1r = yr + 1 * out_step;
    T* BRAKKEN_RESTRICT y2r = yr + 2 * out_step;
    T* BRAKKEN_RESTRICT y3r = yr + 3 * out_step;
    T* BRAKKEN_RESTRICT y0i = yi + 0 * out_step;
    T* BRAKKEN_RESTRICT y1i = yi + 1 * out_step;
    T* BRAKKEN_RESTRICT y2i = yi + 2 * out_step;
    T* BRAKKEN_RESTRICT y3i = yi + 3 * out_step;
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    const T w2r = Twiddled ? w[2] : T(1);
    const T w2i = Twiddled ? (Inverse ? -w[3] : w[3]) : T(0);
    const T w3r = Twiddled ? w[4] : T(1);
    const T w3i = Twiddled ? (Inverse ? -w[5] : w[5]) : T(0);
    BRAKKEN_IVDEP
    for (int t = 0; t < V; ++t) {
        // t0 and t1 combine the even inputs 0 and 2, t2 and d the odd inputs 1 and 3. Forward on
        // the real inputs 1, 2, 3, 4: t0 = 4, t1 = -2, t2 = 6, d = -2, so t3 = 2i and the outputs
        // are 10, -2 + 2i, -2 and -2 - 2i.
        const T t0r = x0r[t] + x2r[t], t0i = x0i[t] + x2i[t];
        const T t1r = x0r[t] - x2r[t], t1i = x0i[t] - x2i[t];
        const T t2r = x1r[t] + x3r[t], t2i = x1i[t] + x3i[t];
        const T dr = x1r[t] - x3r[t], di = x1i[t] - x3i[t];
        // (d) times -i going forward, +i going back
        const T t3r = Inverse ? -di : di, t3i = Inverse ? dr : -dr;
        y0r[t] = t0r + t2r;
        y0i[t] = t0i + t2i;
        T b1r = t1r + t3r, b1i = t1i + t3i;
        T b2r = t0r - t2r, b2i = t0i - t2i;
        T b3r = t1r - t3r, b3i = t1i - t3i;
        // The outputs leave in natural order 0 to 3, and output k takes the k-th twiddle pair; y0
        // has the factor 1 for every p and so has no entry in the table.
        if constexpr (Twiddled) {
            BRAKKEN_TWIDDLE(b1r, b1i, w1r, w1i);
            BRAKKEN_TWIDDLE(b2r, b2i, w2r, w2i);
            BRAKKEN_TWIDDLE(b3r, b3i, w3r, w3i);
        }
        y1r[t] = b1r;
        y1i[t] = b1i;
        y2r[t] = b2r;
        y2i[t] = b2i;
        y3r[t] = b3r;
        y3i[t] = b3i;
    }
}

// Inputs j and 5 - j have conjugate factors, so they are paired as 1 with 4 and 2 with 3: the sums
// p meet only cosines, the differences q only sines. Outputs 1 and 4, and likewise 2 and 3, then
// differ only in the sign of the sine part.
template <class T, int V, bool Inverse, bool Twiddled>
BRAKKEN_INLINE void radix5(const T* BRAKKEN_RESTRICT xr, const T* BRAKKEN_RESTRICT xi, std::size_t in_step,
                            T* BRAKKEN_RESTRICT yr, T* BRAKKEN_RESTRICT yi, std::size_t out_step, const T* w) {
    const T* BRAKKEN_RESTRICT x0r = xr + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1r = xr + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2r = xr + 2 * in_step;
    const T* BRAKKEN_RESTRICT x3r = xr + 3 * in_step;
    const T* BRAKKEN_RESTRICT x4r = xr + 4 * in_step;
    const T* BRAKKEN_RESTRICT x0i = xi + 0 * in_step;
    const T* BRAKKEN_RESTRICT x1i = xi + 1 * in_step;
    const T* BRAKKEN_RESTRICT x2i = xi + 2 * in_step;
    const T* BRAKKEN_RESTRICT x3i = xi + 3 * in_step;
    const T* BRAKKEN_RESTRICT x4i = xi + 4 * in_step;
    T* BRAKKEN_RESTRICT y0r = yr + 0 * out_step;
    T* BRAKKEN_RESTRICT y1r = yr + 1 * out_step;
    T* BRAKKEN_RESTRICT y2r = yr + 2 * out_step;
    T* BRAKKEN_RESTRICT y3r = yr + 3 * out_step;
    T* BRAKKEN_RESTRICT y4r = yr + 4 * out_step;
    T* BRAKKEN_RESTRICT y0i = yi + 0 * out_step;
    T* BRAKKEN_RESTRICT y1i = yi + 1 * out_step;
    T* BRAKKEN_RESTRICT y2i = yi + 2 * out_step;
    T* BRAKKEN_RESTRICT y3i = yi + 3 * out_step;
    T* BRAKKEN_RESTRICT y4i = yi + 4 * out_step;
    const T c1 = T(0.30901699437494742410), c2 = T(-0.80901699437494742410);  // cos(2 pi / 5), cos(4 pi / 5)
    // Both sines change sign together for the inverse, which conjugates every factor; the cosines
    // are the same in both directions.
    const T s1 = Inverse ? T(-0.95105651629515357212) : T(0.95105651629515357212);  // sin(2 pi / 5)
    const T s2 = Inverse ? T(-0.58778525229247312917) : T(0.58778525229247312917);  // sin(4 pi / 5)
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    const T w2r = Twiddled ? w[2] : T(1);
    const T w2i = Twiddled ? (Inverse ? -w[3] : w[3]) : T(0);
    const T w3r = Twiddled ? w[4] : T(1);
    const T w3i = Twiddled ? (Inverse ? -w[5] : w[5]) : T(0);
    const T w4r = Twiddled ? w[6] : T(1);
    const T w4i = Twiddled ? (Inverse ? -w[7] : w[7]) : T(0);
    BRAKKEN_IVDEP
    for (int t = 0; t < V; ++t) {
        const T ar = x0r[t], ai = x0i[t];
        const T p1r = x1r[t] + x4r[t], p1i = x1i[t] + x4i[t];
        const T p2r = x2r[t] + x3r[t], p2i = x2i[t] + x3i[t];
        const T q1r = x1r[t] - x4r[t], q1i = x1i[t] - x4i[t];
        const T q2r = x2r[t] - x3r[t], q2i = x2i[t] - x3i[t];
        y0r[t] = ar + p1r + p2r;
        y0i[t] = ai + p1i + p2i;
        const T m1r = ar + c1 * p1r + c2 * p2r, m1i = ai + c1 * p1i + c2 * p2i;
        // For output 2 the second pair turns by 8 pi / 5, whose cosine equals that of 2 pi / 5,
        // hence c1 and c2 change places.
        const T m2r = ar + c2 * p1r + c1 * p2r, m2i = ai + c2 * p1i + c1 * p2i;
        const T n1r = s1 * q1r + s2 * q2r, n1i = s1 * q1i + s2 * q2i;
        // The sine of 8 pi / 5 is minus that of 2 pi / 5, hence the minus before s1. As a check of
        // the signs, a forward transform with input 1 equal to 1 and the rest 0 has m1 = 0.309 and
        // n1 = 0.951, so b1 = 0.309 - 0.951i, which is e^(-2 pi i / 5).
        const T n2r = s2 * q1r - s1 * q2r, n2i = s2 * q1i - s1 * q2i;
        // b1 = m1 - i n1, b4 = m1 + i n1, b2 = m2 - i n2, b3 = m2 + i n2
        T b1r = m1r + n1i, b1i = m1i - n1r;
        T b4r = m1r - n1i, b4i = m1i + n1r;
        T b2r = m2r + n2i, b2i = m2i - n2r;
        T b3r = m2r - n2i, b3i = m2i + n2r;
        if constexpr (Twiddled) {
            BRAKKEN_TWIDDLE(b1r, b1i, w1r, w1i);
            BRAKKEN_TWIDDLE(b2r, b2i, w2r, w2i);
            BRAKKEN_TWIDDLE(b3r, b3i, w3r, w3i);
            BRAKKEN_TWIDDLE(b4r, b4i, w4r, w4i);
        }
        y1r[t] = b1r;
        y1i[t] = b1i;
        y2r[t] = b2r;
        y2i[t] = b2i;
        y3r[t] = b3r;
        y3i[t] = b3i;
        y4r[t] = b4r;
        y4i[t] = b4i;
    }
}

#undef BRAKKEN_TWIDDLE

// One pass of one radix over a strip of V columns; `w` holds the twiddles (r - 1 complex values,
// real then imaginary) for every p. Rows are `in_stride` and `out_stride` values apart.
template <class T, int V, bool Inverse, int R>
void pass_radix(std::size_t m, std::size_t s, const T* BRAKKEN_RESTRICT xr, const T* BRAKKEN_RESTRICT xi,
                std::size_t in_stride, T* BRAKKEN_RESTRICT yr, T* BRAKKEN_RESTRICT yi, std::size_t out_stride,
                const T* w) {
    // The R inputs of a butterfly lie s * m rows apart while its outputs lie s rows apart; this
    // reordering in every pass is what makes a separate digit reversal unnecessary. With 12 rows
    // and radix 4 first (s = 1, m = 3), p = 2 reads rows 2, 5, 8, 11 and writes rows 8 to 11.
    const std::size_t in_step = s * m * in_stride;  // from input j to input j + 1
    const std::size_t out_step = s * out_stride;     // from output k to output k + 1
    for (std::size_t p = 0; p < m; ++p) {
        // Each p owns 2 * (R - 1) values, 6 for radix 4, so p = 2 starts at w + 12. The table must
        // hold room for p = 0 as well, though its values are not read, or the later entries would
        // be shifted.
        const T* wp = w + p * 2 * (R - 1);
        for (std::size_t q = 0; q < s; ++q) {
            const std::size_t at = (q + s * p) * in_stride, to = (q + s * R * p) * out_stride;
            // At p = 0 every twiddle is 1, so the multiplications are left out; a pass with m = 1
            // therefore has none at all. The test stands outside the column loop, and R is a
            // constant, so just one call remains in each branch.
            if (p == 0) {
                if constexpr (R == 2) radix2<T, V, Inverse, false>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 3) radix3<T, V, Inverse, false>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 4) radix4<T, V, Inverse, false>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 5) radix5<T, V, Inverse, false>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
            } else {
                if constexpr (R == 2) radix2<T, V, Inverse, true>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 3) radix3<T, V, Inverse, true>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 4) radix4<T, V, Inverse, true>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
                if constexpr (R == 5) radix5<T, V, Inverse, true>(xr + at, xi + at, in_step, yr + to, yi + to, out_step, wp);
            }
        }
    }
}

// Picks the radix once per pass, so the loops inside know it at compile time. Anything other than
// 2, 3 or 4 runs as radix 5, so the caller must pass no radix outside 2 to 5.
template <class T, int V, bool Inverse>
void pass(int radix, std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride, T* yr, T* yi,
          std::size_t out_stride, const T* w) {
    switch (radix) {
    case 2: pass_radix<T, V, Inverse, 2>(m, s, xr, xi, in_stride, yr, yi, out_stride, w); break;
    case 3: pass_radix<T, V, Inverse, 3>(m, s, xr, xi, in_stride, yr, yi, out_stride, w); break;
    case 4: pass_radix<T, V, Inverse, 4>(m, s, xr, xi, in_stride, yr, yi, out_stride, w); break;
    default: pass_radix<T, V, Inverse, 5>(m, s, xr, xi, in_stride, yr, yi, out_stride, w); break;
    }
}

// The entry point for a pass, with the signature of FftKernels::pass. It works on whole strips: V
// columns (16 floats or 8 doubles) of each row are read and written even if fewer are in use, so
// both strides must be at least V.
template <class T>
void run_pass(bool inverse, int radix, std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride,
              T* yr, T* yi, std::size_t out_stride, const T* w) {
    constexpr int V = static_cast<int>(FFT_STRIP<T>);
    if (inverse)
        pass<T, V, true>(radix, m, s, xr, xi, in_stride, yr, yi, out_stride, w);
    else
        pass<T, V, false>(radix, m, s, xr, xi, in_stride, yr, yi, out_stride, w);
}

#if defined(__AVX2__)
// Eight rows of eight floats (at in, rows `in_step` apart) into their transpose.
BRAKKEN_INLINE void transpose8(const float* in, std::size_t in_step, float* out, std::size_t out_step) {
    // Unpack and shuffle work within each 128-bit half of a register, so the halves are joined
    // only at the end. All eight rows are loaded before the first store.
    __m256 r[8], t[8], u[8];
    for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(in + static_cast<std::size_t>(i) * in_step);
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    // Pairs from two rows become groups of four: u[0] holds column 0 of rows 0 to 3 in its low
    // half and column 4 in its high half, u[1] columns 1 and 5, and so on. u[4] to u[7] hold the
    // same for rows 4 to 7.
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
        u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
        u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
    }
    // 0x20 joins the low halves, giving columns 0 to 3 as output rows; 0x31 joins the high halves,
    // giving columns 4 to 7.
    for (int i = 0; i < 4; ++i) {
        _mm256_storeu_ps(out + static_cast<std::size_t>(i) * out_step, _mm256_permute2f128_ps(u[i], u[i + 4], 0x20));
        _mm256_storeu_ps(out + static_cast<std::size_t>(i + 4) * out_step, _mm256_permute2f128_ps(u[i], u[i + 4], 0x31));
    }
}

// Four rows of four doubles into their transpose.
BRAKKEN_INLINE void transpose4(const double* in, std::size_t in_step, double* out, std::size_t out_step) {
    const __m256d r0 = _mm256_loadu_pd(in), r1 = _mm256_loadu_pd(in + in_step);
    const __m256d r2 = _mm256_loadu_pd(in + 2 * in_step), r3 = _mm256_loadu_pd(in + 3 * in_step);
    // t0 holds column 0 of rows 0 and 1 in its low half and column 2 in its high half, t1 columns
    // 1 and 3; t2 and t3 do the same for rows 2 and 3.
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    _mm256_storeu_pd(out, _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(out + out_step, _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(out + 2 * out_step, _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(out + 3 * out_step, _mm256_permute2f128_pd(t1, t3, 0x31));
}
#endif

// The output must be a different buffer from the input: a block is written to its mirrored place
// before the input block at that place has been read.
template <class T>
void transpose_tile(const T* in, T* out) {
    constexpr std::size_t V = FFT_STRIP<T>;
#if defined(__AVX2__)
    // A tile is four blocks for either type: 8 x 8 floats out of 16 x 16, or 4 x 4 doubles out of
    // 8 x 8. For floats the block at i = 0, j = 8 is read from in + 8 and written to out + 128.
    constexpr std::size_t B = sizeof(T) == 4 ? 8 : 4;  // the block one vector register holds
    for (std::size_t i = 0; i < V; i += B)
        for (std::size_t j = 0; j < V; j += B) {
            // This must be if constexpr: the helpers take float or double pointers, so the branch
            // for the other type would not compile.
            if constexpr (sizeof(T) == 4)
                transpose8(in + i * V + j, V, out + j * V + i, V);
            else
                transpose4(in + i * V + j, V, out + j * V + i, V);
        }
#else
    for (std::size_t i = 0; i < V; ++i)
        for (std::size_t j = 0; j < V; ++j) out[j * V + i] = in[i * V + j];
#endif
}

// Takes V whole pixels from each row, 48 bytes for float and 24 for double, so the caller must
// make sure that many can be read even at the picture's right edge. The output rows are packed V
// values apart, whatever `step` is, and the three outputs must not overlap.
template <class T>
void split(const std::uint8_t* pixels, std::size_t step, std::size_t rows, const T* offset, T* out0, T* out1, T* out2) {
    constexpr std::size_t V = FFT_STRIP<T>;
    // Local copies spare the loop from rereading the offsets, which the compiler might otherwise
    // have to do after each store through a T pointer.
    const T o0 = offset[0], o1 = offset[1], o2 = offset[2];
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* BRAKKEN_RESTRICT p = pixels + y * step;
        T* BRAKKEN_RESTRICT a = out0 + y * V;
        T* BRAKKEN_RESTRICT b = out1 + y * V;
        T* BRAKKEN_RESTRICT c = out2 + y * V;
        BRAKKEN_IVDEP
        for (std::size_t x = 0; x < V; ++x) {
            // The bytes are widened before the subtraction, so values below the offset come out
            // negative: 10 less an offset of 128 gives -118.
            a[x] = static_cast<T>(p[3 * x]) - o0;
            b[x] = static_cast<T>(p[3 * x + 1]) - o1;
            c[x] = static_cast<T>(p[3 * x + 2]) - o2;
        }
    }
}

}  // namespace

// Stands outside the unnamed namespace so that the source file of each build can instantiate it by
// name; the loops themselves stay private to that file and are reached through these pointers. The
// initialisers follow the field order of FftKernels.
template <class T>
FftKernels<T> fft_kernel_table() {
    return {&run_pass<T>, &transpose_tile<T>, &split<T>};
}

}  // namespace brakken::core::BRAKKEN_LOOPS_BUILD
