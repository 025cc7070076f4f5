#pragma once
// The butterfly passes of the batched transform (core/fft.hpp), kept apart so that they can be
// compiled more than once, for different instruction sets. Everything here has internal linkage
// and uses no library function: a copy built for a wider instruction set must never be picked
// up by the linker for code that runs on a processor without it.
//
// One pass of radix r (Stockham order, decimation in frequency): the transform has `n` rows,
// `s` is the product of the radices already done and m = n / (s r). For every p < m and every
// row q < s of a block, the r inputs x[q + s (p + j m)] make the r outputs
// y[q + s (r p + k)] = w^(p k) * sum_j x[q + s (p + j m)] * e^(-+2 pi i j k / r), w = e^(-+2 pi i s / n).
// Each row is `batch` values wide, and rows q of a block lie one after the other, so the inner
// loops run over s * batch contiguous values: the compiler vectorises them whatever the radix.

#include <cstddef>

#ifndef BRAKKEN_FFT_STAGES_NAMESPACE
#error "define BRAKKEN_FFT_STAGES_NAMESPACE before including core/fft_stages.hpp"
#endif

#if defined(_MSC_VER)
#define BRAKKEN_RESTRICT __restrict
#else
#define BRAKKEN_RESTRICT __restrict__
#endif

namespace brakken::core::BRAKKEN_FFT_STAGES_NAMESPACE {

namespace {

// Multiplies (re, im) by the twiddle (wr, wi).
#define BRAKKEN_TWIDDLE(re, im, wr, wi)        \
    do {                                       \
        const T tr_ = (re) * (wr) - (im) * (wi); \
        (im) = (re) * (wi) + (im) * (wr);        \
        (re) = tr_;                            \
    } while (0)

template <class T, int V, bool Inverse, bool Twiddled>
void radix2(const T* BRAKKEN_RESTRICT x0r, const T* BRAKKEN_RESTRICT x1r, const T* BRAKKEN_RESTRICT x0i, const T* BRAKKEN_RESTRICT x1i, T* BRAKKEN_RESTRICT y0r, T* BRAKKEN_RESTRICT y1r, T* BRAKKEN_RESTRICT y0i, T* BRAKKEN_RESTRICT y1i, const T* w) {
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    for (int t = 0; t < V; ++t) {
        const T ar = x0r[t], ai = x0i[t], br = x1r[t], bi = x1i[t];
        y0r[t] = ar + br;
        y0i[t] = ai + bi;
        T dr = ar - br, di = ai - bi;
        if constexpr (Twiddled) BRAKKEN_TWIDDLE(dr, di, w1r, w1i);
        y1r[t] = dr;
        y1i[t] = di;
    }
}

template <class T, int V, bool Inverse, bool Twiddled>
void radix3(const T* BRAKKEN_RESTRICT x0r, const T* BRAKKEN_RESTRICT x1r, const T* BRAKKEN_RESTRICT x2r, const T* BRAKKEN_RESTRICT x0i, const T* BRAKKEN_RESTRICT x1i, const T* BRAKKEN_RESTRICT x2i, T* BRAKKEN_RESTRICT y0r, T* BRAKKEN_RESTRICT y1r, T* BRAKKEN_RESTRICT y2r, T* BRAKKEN_RESTRICT y0i, T* BRAKKEN_RESTRICT y1i, T* BRAKKEN_RESTRICT y2i, const T* w) {
    const T half = T(0.5);
    const T s = Inverse ? T(-0.86602540378443864676) : T(0.86602540378443864676);  // sin(2 pi / 3)
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    const T w2r = Twiddled ? w[2] : T(1);
    const T w2i = Twiddled ? (Inverse ? -w[3] : w[3]) : T(0);
    for (int t = 0; t < V; ++t) {
        const T ar = x0r[t], ai = x0i[t];
        const T sr = x1r[t] + x2r[t], si = x1i[t] + x2i[t];
        const T dr = x1r[t] - x2r[t], di = x1i[t] - x2i[t];
        y0r[t] = ar + sr;
        y0i[t] = ai + si;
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

template <class T, int V, bool Inverse, bool Twiddled>
void radix4(const T* BRAKKEN_RESTRICT x0r, const T* BRAKKEN_RESTRICT x1r, const T* BRAKKEN_RESTRICT x2r, const T* BRAKKEN_RESTRICT x3r, const T* BRAKKEN_RESTRICT x0i, const T* BRAKKEN_RESTRICT x1i, const T* BRAKKEN_RESTRICT x2i, const T* BRAKKEN_RESTRICT x3i, T* BRAKKEN_RESTRICT y0r, T* BRAKKEN_RESTRICT y1r, T* BRAKKEN_RESTRICT y2r, T* BRAKKEN_RESTRICT y3r, T* BRAKKEN_RESTRICT y0i, T* BRAKKEN_RESTRICT y1i, T* BRAKKEN_RESTRICT y2i, T* BRAKKEN_RESTRICT y3i, const T* w) {
    const T w1r = Twiddled ? w[0] : T(1);
    const T w1i = Twiddled ? (Inverse ? -w[1] : w[1]) : T(0);
    const T w2r = Twiddled ? w[2] : T(1);
    const T w2i = Twiddled ? (Inverse ? -w[3] : w[3]) : T(0);
    const T w3r = Twiddled ? w[4] : T(1);
    const T w3i = Twiddled ? (Inverse ? -w[5] : w[5]) : T(0);
    for (int t = 0; t < V; ++t) {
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

template <class T, int V, bool Inverse, bool Twiddled>
void radix5(const T* BRAKKEN_RESTRICT x0r, const T* BRAKKEN_RESTRICT x1r, const T* BRAKKEN_RESTRICT x2r, const T* BRAKKEN_RESTRICT x3r, const T* BRAKKEN_RESTRICT x4r, const T* BRAKKEN_RESTRICT x0i, const T* BRAKKEN_RESTRICT x1i, const T* BRAKKEN_RESTRICT x2i, const T* BRAKKEN_RESTRICT x3i, const T* BRAKKEN_RESTRICT x4i, T* BRAKKEN_RESTRICT y0r, T* BRAKKEN_RESTRICT y1r, T* BRAKKEN_RESTRICT y2r, T* BRAKKEN_RESTRICT y3r, T* BRAKKEN_RESTRICT y4r, T* BRAKKEN_RESTRICT y0i, T* BRAKKEN_RESTRICT y1i, T* BRAKKEN_RESTRICT y2i, T* BRAKKEN_RESTRICT y3i, T* BRAKKEN_RESTRICT y4i, const T* w) {
    const T c1 = T(0.30901699437494742410), c2 = T(-0.80901699437494742410);  // cos(2 pi / 5), cos(4 pi / 5)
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
    for (int t = 0; t < V; ++t) {
        const T ar = x0r[t], ai = x0i[t];
        const T p1r = x1r[t] + x4r[t], p1i = x1i[t] + x4i[t];
        const T p2r = x2r[t] + x3r[t], p2i = x2i[t] + x3i[t];
        const T q1r = x1r[t] - x4r[t], q1i = x1i[t] - x4i[t];
        const T q2r = x2r[t] - x3r[t], q2i = x2i[t] - x3i[t];
        y0r[t] = ar + p1r + p2r;
        y0i[t] = ai + p1i + p2i;
        const T m1r = ar + c1 * p1r + c2 * p2r, m1i = ai + c1 * p1i + c2 * p2i;
        const T m2r = ar + c2 * p1r + c1 * p2r, m2i = ai + c2 * p1i + c1 * p2i;
        const T n1r = s1 * q1r + s2 * q2r, n1i = s1 * q1i + s2 * q2i;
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
void pass_radix(std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride, T* yr, T* yi,
                std::size_t out_stride, const T* w) {
    const std::size_t in_step = s * m * in_stride;  // from input j to input j + 1
    const std::size_t out_step = s * out_stride;     // from output k to output k + 1
    for (std::size_t p = 0; p < m; ++p) {
        const T* wp = w + p * 2 * (R - 1);
        for (std::size_t q = 0; q < s; ++q) {
            const std::size_t at = (q + s * p) * in_stride, to = (q + s * R * p) * out_stride;
            const T* a = xr + at;
            const T* b = xi + at;
            T* c = yr + to;
            T* d = yi + to;
            if constexpr (R == 2) {
                if (p == 0)
                    radix2<T, V, Inverse, false>(a, a + in_step, b, b + in_step, c, c + out_step, d, d + out_step, wp);
                else
                    radix2<T, V, Inverse, true>(a, a + in_step, b, b + in_step, c, c + out_step, d, d + out_step, wp);
            } else if constexpr (R == 3) {
                if (p == 0)
                    radix3<T, V, Inverse, false>(a, a + in_step, a + 2 * in_step, b, b + in_step, b + 2 * in_step, c,
                                                 c + out_step, c + 2 * out_step, d, d + out_step, d + 2 * out_step, wp);
                else
                    radix3<T, V, Inverse, true>(a, a + in_step, a + 2 * in_step, b, b + in_step, b + 2 * in_step, c,
                                                c + out_step, c + 2 * out_step, d, d + out_step, d + 2 * out_step, wp);
            } else if constexpr (R == 4) {
                if (p == 0)
                    radix4<T, V, Inverse, false>(a, a + in_step, a + 2 * in_step, a + 3 * in_step, b, b + in_step,
                                                 b + 2 * in_step, b + 3 * in_step, c, c + out_step, c + 2 * out_step,
                                                 c + 3 * out_step, d, d + out_step, d + 2 * out_step, d + 3 * out_step, wp);
                else
                    radix4<T, V, Inverse, true>(a, a + in_step, a + 2 * in_step, a + 3 * in_step, b, b + in_step,
                                                b + 2 * in_step, b + 3 * in_step, c, c + out_step, c + 2 * out_step,
                                                c + 3 * out_step, d, d + out_step, d + 2 * out_step, d + 3 * out_step, wp);
            } else {
                if (p == 0)
                    radix5<T, V, Inverse, false>(a, a + in_step, a + 2 * in_step, a + 3 * in_step, a + 4 * in_step, b,
                                                 b + in_step, b + 2 * in_step, b + 3 * in_step, b + 4 * in_step, c,
                                                 c + out_step, c + 2 * out_step, c + 3 * out_step, c + 4 * out_step, d,
                                                 d + out_step, d + 2 * out_step, d + 3 * out_step, d + 4 * out_step, wp);
                else
                    radix5<T, V, Inverse, true>(a, a + in_step, a + 2 * in_step, a + 3 * in_step, a + 4 * in_step, b,
                                                b + in_step, b + 2 * in_step, b + 3 * in_step, b + 4 * in_step, c,
                                                c + out_step, c + 2 * out_step, c + 3 * out_step, c + 4 * out_step, d,
                                                d + out_step, d + 2 * out_step, d + 3 * out_step, d + 4 * out_step, wp);
            }
        }
    }
}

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

}  // namespace

// One pass over a strip of fft_strip_width<T>() columns.
template <class T>
void run_pass(bool inverse, int radix, std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride,
              T* yr, T* yi, std::size_t out_stride, const T* w) {
    constexpr int V = 64 / static_cast<int>(sizeof(T));  // one cache line of each plane per row
    if (inverse)
        pass<T, V, true>(radix, m, s, xr, xi, in_stride, yr, yi, out_stride, w);
    else
        pass<T, V, false>(radix, m, s, xr, xi, in_stride, yr, yi, out_stride, w);
}

}  // namespace brakken::core::BRAKKEN_FFT_STAGES_NAMESPACE
